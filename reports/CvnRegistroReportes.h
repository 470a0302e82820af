#pragma once
// Every entry of the reports program's "Reportes" menu, in menu order: the
// reports with their table, the windows of their own and the entries that
// open a unit of the point of sale. The menu is built from this list; the
// golden test runs every report with a table.
#include <QString>
#include <vector>

#include "core/reporting/CvnTablaReporte.h"

class QWidget;
class TfrmRepBase;

namespace reportes {

struct TEntradaReporte {
    QString id{};                   // the report's key and golden case folder ("" if no table)
    QString menu{};                 // submenu of "Reportes" ("" = the menu itself)
    QString menuNombre{};           // the submenu's object name, given on its first entry
    QString texto{};                // caption of the item
    QString accion{};               // object name of the item
    int derecho = 0;              // security function asked before the window opens
    QString forma{};                // component name of the window (one window per name)
    const TTablaReporte& (*tabla)() = nullptr;   // the report; null: `abre` or `ventana`
    void (*abre)() = nullptr;     // an entry that opens something else (no right asked here)
    QWidget* (*ventana)() = nullptr;   // a window of its own (no table), opened like a report
    bool (*visible)(bool matriz) = nullptr;      // at show (matriz: this is the head office)
    bool alTope = false;          // each time it is activated it moves to the top of the work area
};

const std::vector<TEntradaReporte>& Registro();
// The entry of that id (null when none).
const TEntradaReporte* BuscaReporte(const QString& id);
// A window running that report's table (null when the id has none).
TfrmRepBase* CreaReporte(const QString& id, QWidget* parent = nullptr);

} // namespace reportes
