// The keys that open and close a group row.
#include "stations/GroupKeys.h"

#include <QTest>

using namespace kalvena;
using Action = GroupKeys::Action;

Q_DECLARE_METATYPE(GroupKeys::Action)

class TestGroupKeys : public QObject {
    Q_OBJECT
private slots:
    void forKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("open");
        QTest::addColumn<Action>("action");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Right opens") << int(Qt::Key_Right) << none << false << Action::Open;
        QTest::newRow("Right on an open group")
            << int(Qt::Key_Right) << none << true << Action::None;
        QTest::newRow("+ typed with Shift opens")
            << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
            << Action::Open;
        QTest::newRow("keypad + opens")
            << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false
            << Action::Open;
        QTest::newRow("Left closes") << int(Qt::Key_Left) << none << true << Action::Close;
        QTest::newRow("Left on a closed group")
            << int(Qt::Key_Left) << none << false << Action::None;
        QTest::newRow("- closes") << int(Qt::Key_Minus) << none << true << Action::Close;
        QTest::newRow("keypad - closes")
            << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true
            << Action::Close;
        QTest::newRow("Enter opens a closed one")
            << int(Qt::Key_Return) << none << false << Action::Toggle;
        QTest::newRow("keypad Enter closes an open one")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true
            << Action::Toggle;
        QTest::newRow("Ctrl+Right is not the group's")
            << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
            << Action::None;
        QTest::newRow("Alt+Left is not the group's")
            << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier) << true << Action::None;
        QTest::newRow("Down moves, not opens")
            << int(Qt::Key_Down) << none << false << Action::None;
        QTest::newRow("Space is the editor's")
            << int(Qt::Key_Space) << none << false << Action::None;
    }
    void forKey() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, open);
        QTEST(GroupKeys::forKey(key, modifiers, open), "action");
    }
};

QTEST_MAIN(TestGroupKeys)
#include "test_group_keys.moc"
