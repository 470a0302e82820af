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

// The purchasing windows make "dd/mm/yyyy" the short date: a date cell is
// typed as such text, and a text that is no date is refused with a message.
class TModeloFechaTecleada : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    QVariant data(const QModelIndex& i, int rol) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override;

private:
    bool EsFecha(const QModelIndex& i) const;
};

// A value typed in the grid is posted at once (alEditar), under the
// dataset's posting rules.
class TModeloGrabaAlEditar : public TModeloFechaTecleada {
public:
    using TModeloFechaTecleada::TModeloFechaTecleada;
    std::function<void()> alEditar;
    bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override
    {
        const bool ok = TModeloFechaTecleada::setData(i, valor, rol);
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
