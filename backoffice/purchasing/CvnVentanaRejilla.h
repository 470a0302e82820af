#pragma once
// What the purchasing windows over an editable grid share: a grid model
// whose typed value is posted at once, a command that is a menu entry, a
// key of the window and a button at the same time, and the prompt for a
// file to import.
#include <QAbstractItemView>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/data/DataSetModel.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;

// A value typed in the grid is posted at once (alEditar), under the
// dataset's posting rules.
class TModeloGrabaAlEditar : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    std::function<void()> alEditar;
    bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override
    {
        const bool ok = data::DataSetModel::setData(i, valor, rol);
        if (ok && alEditar)
            alEditar();
        return ok;
    }
};

// The menu entry `nombre`, its key inside the window (none when empty) and
// the button that triggers it and follows its enabled state.
QAction* AccionVentana(QWidget* ventana, QMenu* menu, const char* nombre, const QString& texto,
                       const QKeySequence& tecla, QPushButton* boton, std::function<void()> hace);

// "Archivo a importar" in the export folder, proposing `archivo` there;
// the chosen file, or empty when cancelled.
QString PideArchivoImportar(QWidget* owner, const QStringList& filtros, const QString& archivo);
