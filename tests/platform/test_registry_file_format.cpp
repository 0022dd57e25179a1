#include "platform/RegistryFileFormat.h"

#include <QTest>

using namespace kalvena;
using namespace kalvena::RegistryFileFormat;

namespace {
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena");

QByteArray utf16le(const QString& s) {
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}
} // namespace

class TestRegistryFileFormat : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsTypesAndTexts_data() {
        QTest::addColumn<RegValue>("value");
        QTest::newRow("dword zero") << RegValue::fromDword(0);
        QTest::newRow("dword max") << RegValue::fromDword(0xFFFFFFFFu);
        QTest::newRow("path") << RegValue::fromString(QStringLiteral("/home/ala/Radio/stacje.isr"));
        QTest::newRow("backslashes and quotes")
            << RegValue::fromString(QStringLiteral("C:\\a \"b\" \\\\c\\"));
        QTest::newRow("polish letters") << RegValue::fromString(QStringLiteral("Łódź źdźbło ĄĘ"));
        QTest::newRow("empty") << RegValue::fromString(QString());
        QTest::newRow("line breaks") << RegValue::fromString(QStringLiteral("a\nb\r\nc\t"));
        QTest::newRow("other type kept verbatim")
            << RegValue{RegType::Other, 0, QStringLiteral("hex(2):25,00,00,00")};
    }
    void roundTripKeepsTypesAndTexts() {
        QFETCH(RegValue, value);
        RegistryData data;
        data.setValue(kKey, QStringLiteral("Value"), value);
        const auto back = parse(serialize(data));
        QVERIFY(back.has_value());
        QCOMPARE(back->value(kKey, QStringLiteral("Value")), std::optional<RegValue>(value));
    }

    void writesTheExportFormat() {
        RegistryData data;
        data.setValue(kKey, QStringLiteral("Volume"), RegValue::fromDword(33));
        data.setValue(kKey, QStringLiteral("Path"), RegValue::fromString(QStringLiteral("C:\\x")));
        QCOMPARE(serialize(data), QByteArray("Windows Registry Editor Version 5.00\n\n"
                                             "[HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena]\n"
                                             "\"Volume\"=dword:00000021\n"
                                             "\"Path\"=\"C:\\\\x\"\n\n"));
    }

    void readsRealWorldVariants_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected"); // uint for DWORD, QString for REG_SZ, null: absent
        const QByteArray header = "Windows Registry Editor Version 5.00\r\n\r\n";
        const QByteArray key = "[HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena]\r\n";
        QTest::newRow("CRLF dword") << header + key + "\"Volume\"=dword:0000002a\r\n"
                                    << "Volume" << QVariant(42u);
        QTest::newRow("value name in other case") << header + key + "\"VOLUME\"=dword:00000001\n"
                                                  << "volume" << QVariant(1u);
        QTest::newRow("key in other case")
            << header + "[hkey_current_user\\software\\velmoor\\KALVENA]\n\"X\"=dword:5\n"
            << "X" << QVariant(5u);
        QTest::newRow("utf-8 bom") << "\xEF\xBB\xBF" + header + key + "\"Name\"=\"Łódź\"\n"
                                   << "Name" << QVariant(QStringLiteral("Łódź"));
        QTest::newRow("utf-16 as regedit writes it")
            << utf16le(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena]\r\n"
                                      "\"Name\"=\"Żółw\"\r\n"))
            << "Name" << QVariant(QStringLiteral("Żółw"));
        QTest::newRow("regedit4") << QByteArray("REGEDIT4\n\n") + key + "\"X\"=dword:00000007\n"
                                  << "X" << QVariant(7u);
        QTest::newRow("hex(1) string continued over lines")
            << header + key + "\"T\"=hex(1):41,00,\\\r\n  42,00,00,00\r\n"
            << "T" << QVariant(QStringLiteral("AB"));
        QTest::newRow("deleted value") << header + key + "\"X\"=-\n"
                                       << "X" << QVariant();
        QTest::newRow("unterminated string skipped")
            << header + key + "\"Path\"=\"abc\n\"X\"=dword:1\n"
            << "Path" << QVariant();
        QTest::newRow("lines after a bad one still read")
            << header + key + "garbage here\n\"X\"=dword:3\n"
            << "X" << QVariant(3u);
        QTest::newRow("dword too long") << header + key + "\"X\"=dword:123456789\n"
                                        << "X" << QVariant();
        QTest::newRow("values outside any key ignored")
            << header + "\"X\"=dword:1\n" + key << "X" << QVariant();
        QTest::newRow("deleted key ignored")
            << header + "[-HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena]\n\"X\"=dword:1\n"
            << "X" << QVariant();
    }
    void readsRealWorldVariants() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        const auto data = parse(bytes);
        QVERIFY(data.has_value());
        const auto v = data->value(kKey, name);
        if (!expected.isValid()) {
            QVERIFY(!v.has_value());
        } else if (expected.typeId() == QMetaType::UInt) {
            QVERIFY(v.has_value());
            QCOMPARE(v->type, RegType::Dword);
            QCOMPARE(v->dword, expected.toUInt());
        } else {
            QVERIFY(v.has_value());
            QCOMPARE(v->type, RegType::String);
            QCOMPARE(v->text, expected.toString());
        }
    }

    // A line longer than kMaxLineLength (continuation pieces joined) is skipped, and only it:
    // the values around it are read, and the caller learns that something was skipped.
    void overLongLinesAreSkippedAlone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("longReadable");
        QTest::addColumn<bool>("skipped");
        const QByteArray header = "Windows Registry Editor Version 5.00\n\n[" + kKey.toUtf8() +
                                  "]\n\"Before\"=dword:00000001\n";
        const QByteArray after = "\"After\"=dword:00000002\n";
        // "Long"="xxx…": the line is 9 characters longer than its text.
        const auto quoted = [](qsizetype lineLength) {
            return "\"Long\"=\"" + QByteArray(lineLength - 9, 'x') + "\"\n";
        };
        QTest::newRow("at the limit") << header + quoted(kMaxLineLength) + after << true << false;
        QTest::newRow("one past the limit")
            << header + quoted(kMaxLineLength + 1) + after << false << true;
        QTest::newRow("3 MB") << header + quoted(3 * 1024 * 1024) + after << false << true;
        QByteArray pieces = "\"Long\"=hex(1):41,00,\\\n";
        for (int i = 0; i < 200000; ++i)
            pieces += "  41,00,\\\n";
        QTest::newRow("3 MB continued over 200 000 lines")
            << header + pieces + "  00,00\n" + after << false << true;
        QTest::newRow("with CRLF line ends")
            << QByteArray(header + quoted(kMaxLineLength + 1) + after).replace("\n", "\r\n")
            << false << true;
    }
    void overLongLinesAreSkippedAlone() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, longReadable);
        QFETCH(bool, skipped);
        bool sawSkipped = !skipped;
        const auto data = parse(bytes, &sawSkipped);
        QVERIFY(data.has_value());
        QCOMPARE(sawSkipped, skipped);
        QCOMPARE(data->value(kKey, QStringLiteral("Before")),
                 std::optional(RegValue::fromDword(1)));
        QCOMPARE(data->value(kKey, QStringLiteral("After")), std::optional(RegValue::fromDword(2)));
        QCOMPARE(data->value(kKey, QStringLiteral("Long")).has_value(), longReadable);
    }

    void valuesOfAnOverLongKeyStayOutOfTheKeyBefore() {
        const QByteArray bytes = "Windows Registry Editor Version 5.00\n\n[" + kKey.toUtf8() +
                                 "]\n\"X\"=dword:00000001\n[" + kKey.toUtf8() + "\\" +
                                 QByteArray(kMaxLineLength, 'k') +
                                 "]\n\"X\"=dword:00000099\n\"Y\"=dword:00000099\n";
        bool skipped = false;
        const auto data = parse(bytes, &skipped);
        QVERIFY(data.has_value());
        QVERIFY(skipped);
        QCOMPARE(data->value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(1)));
        QVERIFY(!data->value(kKey, QStringLiteral("Y")).has_value());
        QCOMPARE(data->keys().size(), 1);
    }

    void anOverLongFirstLineIsNoExport() {
        QVERIFY(
            !parse("Windows Registry Editor Version 5.00" + QByteArray(kMaxLineLength, ' ') + "\n")
                 .has_value());
    }

    void refusesWhatIsNotAnExport_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated in the header") << QByteArray("Windows Registry Edi");
        QTest::newRow("binary junk") << QByteArray("\x00\x01\xFF\xFE\x7F garbage\n\x00", 16);
        QTest::newRow("some other text") << QByteArray("[section]\nkey=value\n");
    }
    void refusesWhatIsNotAnExport() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!parse(bytes).has_value());
    }
};

QTEST_GUILESS_MAIN(TestRegistryFileFormat)
#include "test_registry_file_format.moc"
