#pragma once
// The real main window showing a station list of the test's own, settled after its first
// showing, and the small look-ups the editor, recent group, options and tray tests share.

#include "MainWindowFixture.h"
#include "settings/TOpcje.h"
#include "stations/TStacje.h"
#include "stations/view/StationListRows.h"
#include "stations/view/StationListWidget.h"

#include <QStringList>
#include <QTreeWidget>

namespace kalvena::test {

inline QByteArray stationXml(const QString& name, const QString& url,
                             const QStringList& alternates = {}, const QString& program = {}) {
    QByteArray xml = "<station def_url=\"" + url.toUtf8() + "\" name=\"" + name.toUtf8() +
                     "\" program=\"" + program.toUtf8() + "\">";
    xml += "<url>" + url.toUtf8() + "</url>";
    for (const QString& a : alternates)
        xml += "<url>" + a.toUtf8() + "</url>";
    return xml + "</station>";
}

inline QByteArray groupXml(const QString& description, const QByteArray& stations) {
    return "<group description=\"" + description.toUtf8() + "\">" + stations + "</group>";
}

// Rock: Alfa (one alternate address, a programme link), Beta; Jazz: Gamma; a group named
// like the default station's; and a recently selected group holding Alfa.
inline QByteArray sampleList() {
    return "<list>" +
           groupXml("Rock", stationXml("Alfa", "http://r/a", {"http://r/a2"}, "http://r/prog") +
                                stationXml("Beta", "http://r/b")) +
           groupXml("Jazz", stationXml("Gamma", "http://j/g")) +
           groupXml(QStringLiteral("Domyślna stacja"), stationXml("Stała", "http://d/s")) +
           groupXml("Ostatnio wybierane", stationXml("Alfa", "http://r/a")) + "</list>";
}

inline QStringList rowCaptions(const QTreeWidget* view) {
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(0);
    return out;
}

inline QTreeWidgetItem* findRow(const QTreeWidget* view, const QString& caption, int nth = 0) {
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (view->topLevelItem(i)->text(0) == caption && nth-- == 0)
            return view->topLevelItem(i);
    }
    return nullptr;
}

// The captions of the station rows shown under a group row.
inline QStringList rowsOfGroup(const QTreeWidget* view, const QString& group) {
    QStringList out;
    QTreeWidgetItem* groupRow = findRow(view, group);
    if (!groupRow)
        return out;
    for (int i = view->indexOfTopLevelItem(groupRow) + 1; i < view->topLevelItemCount(); ++i) {
        if (StationListRows::kindOf(view->topLevelItem(i)) != StationListRows::Kind::Station)
            break;
        out << view->topLevelItem(i)->text(0);
    }
    return out;
}

// The list file as another copy of the program would read it.
inline std::unique_ptr<TStacje> readBack(const QString& path) {
    auto stacje = std::make_unique<TStacje>(QStringLiteral("Ostatnio wybierane"),
                                            QStringLiteral("Domyślna stacja"));
    stacje->setRecentMax(100);
    stacje->Load(path);
    return stacje;
}

struct StationListWindow {
    // Settings (name, value) are stored before the window is made.
    explicit StationListWindow(const QByteArray& list = sampleList(),
                               const QList<QPair<QString, int>>& settings = {},
                               MainWindowFixture::Options options = {}) {
        path = f.rememberList(QStringLiteral("lista.isr"), list);
        for (const auto& [name, value] : settings)
            MainWindowFixture::setInt(name, value);
        f.create(options);
        settled = f.showAndSettle();
    }
    Tf_MainForm& form() { return *f.form; }
    Tf_MainFormUi& ui() { return f.form->ui(); }
    StationListWidget* view() { return f.form->ui().lv_Stacje; }
    // Opens a closed group row so that its stations can be selected.
    void open(const QString& group) {
        if (QTreeWidgetItem* row = findRow(view(), group)) {
            view()->setCurrentItem(row);
            if (rowsOfGroup(view(), group).isEmpty())
                form().lv_StacjeDblClick();
        }
    }
    bool select(const QString& caption, int nth = 0) {
        QTreeWidgetItem* row = findRow(view(), caption, nth);
        view()->setCurrentItem(row);
        return row != nullptr;
    }

    MainWindowFixture f;
    QString path;
    bool settled = false;
};

} // namespace kalvena::test
