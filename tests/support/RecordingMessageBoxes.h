#pragma once
// Message boxes that a test can read back and answer: every box is recorded, questions
// take the next scripted answer (Yes when none is left).

#include "platform/MessageBoxes.h"

#include <QList>
#include <QString>

namespace kalvena::test {

class RecordingMessageBoxes : public MessageBoxes {
public:
    struct Box {
        QString caption;
        QString text;
        Icon icon;
        bool question;
    };

    void show(QWidget*, const QString& caption, const QString& text, Icon icon) override {
        boxes.append({caption, text, icon, false});
    }
    bool ask(QWidget*, const QString& caption, const QString& text,
             Icon icon = Icon::Warning) override {
        boxes.append({caption, text, icon, true});
        return answers.isEmpty() ? true : answers.takeFirst();
    }

    QList<Box> boxes;
    QList<bool> answers;
};

} // namespace kalvena::test
