# The station model and the .isr reader and writer: Qt Core only. Listed here once so that
# the fuzzing build, which compiles them with clang on its own, uses the same files.
set(KALVENA_STATIONS_CORE_SOURCES
  IsrFile.cpp
  IsrReader.cpp
  IsrWriter.cpp
  StationGroupIndex.cpp
  TextCompare.cpp
  TStacja.cpp
  TStacje.cpp
)
