/*
 * Checks TextCompare's two comparisons: sameText, a locale-aware equality that ignores letter case
 * and must agree with foldKey, and compareAsciiIgnoringCase, an ordering that folds only A to Z.
 * Each check is data-driven: the _data slot lists rows, and the matching slot fetches one row,
 * sets the default locale where needed, and compares both argument orders. cleanup puts the
 * default locale back to C, so a row's locale cannot leak into later rows or tests.
 */
#include "stations/TextCompare.h"

#include <QLocale>
#include <QTest>

using namespace kalvena;

class TestTextCompare : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls cleanup after each test function, and for data-driven ones after each row, so
    // every row starts under the C locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sameTextIgnoresCaseUnderTheUsersLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("Polish city") << "pl_PL"
                                     << "Łódź"
                                     << "ŁÓDŹ" << true;
        QTest::newRow("all Polish letters") << "pl_PL"
                                            << "zażółć gęślą jaźń"
                                            << "ZAŻÓŁĆ GĘŚLĄ JAŹŃ" << true;
        QTest::newRow("letters with and without marks differ") << "pl_PL"
                                                               << "Łódź"
                                                               << "Lodz" << false;
        QTest::newRow("address") << "pl_PL"
                                 << "http://Radio.PL/Stream"
                                 << "HTTP://radio.pl/stream" << true;
        QTest::newRow("trailing space counts") << "pl_PL"
                                               << "Rock"
                                               << "Rock " << false;
        // Non-ASCII letters still fold under the C locale, so sameText does not drop to ASCII-only
        // folding there.
        QTest::newRow("Polish under the C locale") << "C"
                                                   << "Łódź"
                                                   << "łÓDŹ" << true;
        // Full case folding turns ß into ss, so strings of 7 and 6 characters compare equal; a
        // comparison of one character against one character would fail here.
        QTest::newRow("sharp s") << "de_DE"
                                 << "STRASSE"
                                 << "straße" << true;
        QTest::newRow("Turkish dotless I") << "tr_TR"
                                           << "TITLE"
                                           << "title" << false;
        // The dotted capital İ lowers to a plain i under Turkish rules, so this pair matches.
        QTest::newRow("Turkish dotted I") << "tr_TR"
                                          << "İSTANBUL"
                                          << "istanbul" << true;
        QTest::newRow("the same under English") << "en_GB"
                                                << "TITLE"
                                                << "title" << true;
    }
    void sameTextIgnoresCaseUnderTheUsersLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(TextCompare::sameText(a, b), same);
        // Swapping the arguments checks that the comparison is symmetric.
        QCOMPARE(TextCompare::sameText(b, a), same);
        // The hashing key has to agree, or the group index would split or merge groups.
        QCOMPARE(TextCompare::foldKey(a) == TextCompare::foldKey(b), same);
    }

    void asciiComparisonFoldsOnlyAToZ_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("case only") << "Radio ZET"
                                   << "radio zet" << 0;
        // Equal up to the shorter length, so the shorter string sorts first: a negative result.
        QTest::newRow("prefix sorts first") << "Radio"
                                            << "radio 1" << -1;
        // Folding to upper case gives A_B against AZB, and '_' (95) is above 'Z' (90), so the
        // result is positive; folding to lower case would give a_b against azb, and '_' is below
        // 'z' (122), so the result would be negative.
        QTest::newRow("letters fold to upper case, not lower") << "a_b"
                                                               << "AZB" << 1;
        // Ł is U+0141, above L (0x4C), so the comparison is decided by raw code values.
        QTest::newRow("Polish capital after its plain letter") << "Łódź"
                                                               << "Lodz" << 1;
        // ł (U+0142) is one above Ł (U+0141) and is not folded, so the lower-case word sorts
        // after.
        QTest::newRow("Polish letters are not folded") << "łódź"
                                                       << "Łódź" << 1;
        QTest::newRow("empty first") << ""
                                     << "a" << -1;
        // Characters are compared by code, not as numbers: '2' is above '1', so "2" sorts after
        // "10".
        QTest::newRow("digits by code") << "2"
                                        << "10" << 1;
    }
    void asciiComparisonFoldsOnlyAToZ() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const auto signOf = [](int v) {
            // Reduces any int to -1, 0 or 1, since only the sign of the comparison is fixed.
            return (v > 0) - (v < 0);
        };
        QCOMPARE(signOf(TextCompare::compareAsciiIgnoringCase(a, b)), sign);
        // Reversing the arguments must flip the sign, and 0 must stay 0.
        QCOMPARE(signOf(TextCompare::compareAsciiIgnoringCase(b, a)), -sign);
    }
};

QTEST_GUILESS_MAIN(TestTextCompare)
#include "test_text_compare.moc"
