#pragma once

#include "platform/FileDialogs.h"

namespace kalvena {

class QtFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget* owner, const QString& title, const QString& filter,
                     const QString& folder = {}) override;
    QString saveFile(QWidget* owner, const QString& title, const QString& filter,
                     const QString& folder = {}) override;
};

} // namespace kalvena
