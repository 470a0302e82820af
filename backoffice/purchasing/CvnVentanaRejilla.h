#pragma once
// What the purchasing windows over an editable grid share: a grid model
// whose typed value is posted at once, a command that is a menu entry, a
// key of the window and a button at the same time, and the prompt for a
// file to import.
#include <QAbstractItemView>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include "platform/data/DataSetModel.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;

// A value typed in the grid is posted at once (alEditar: true when the row
// was kept), under the dataset's posting rules. The view commits its editor
// through setData, and a window opened inside that commit (a notice, the
// rights prompt) costs the view its editor underneath: while EnCommit, a
// rule that must tell or ask abandons the post and leaves it to Avisa or
// GrabaDespues, which run once the commit is over; when the row still is
// not kept, the cell opens again on what was typed.
class TModeloGrabaAlEditar : public data::DataSetModel {
public:
    using data::DataSetModel::DataSetModel;
    std::function<bool()> alEditar;

    bool EnCommit() const { return enCommit_; }
    // The notice, after the commit.
    void Avisa(std::function<void()> aviso)
    {
        rehusada_ = true;
        despues_ = [aviso = std::move(aviso)] {
            aviso();
            return false;
        };
    }
    // The typed value written and posted again after the commit, free then
    // to ask.
    void GrabaDespues()
    {
        rehusada_ = false;
        // by row and column: the row given back as stored resets the model
        despues_ = [this, fila = celda_.row(), columna = celda_.column(), valor = valor_] {
            return Graba(index(fila, columna), valor);
        };
    }
    // A value written and posted outside any view's commit (its editor
    // already closed), free to tell and ask at once: true when the row was
    // kept.
    bool Graba(const QModelIndex& celda, const QVariant& valor)
    {
        return celda.isValid() && data::DataSetModel::setData(celda, valor) && alEditar && alEditar();
    }

    bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override
    {
        const bool ok = data::DataSetModel::setData(i, valor, rol);
        if (!ok || !alEditar)
            return ok;
        celda_ = i;
        valor_ = valor;
        despues_ = {};
        rehusada_ = false;
        // asked first: a row given back as stored closes the editor
        const bool tecleada = Editing(i);
        enCommit_ = true;
        alEditar();
        enCommit_ = false;
        // a notice refuses what was typed: the key that committed it goes no further
        if (despues_ && rehusada_ && tecleada)
            RefuseCell(i, valor, [despues = std::exchange(despues_, {})] { despues(); });
        else if (despues_)
            AfterCommit(i, valor, tecleada, std::exchange(despues_, {}));
        return ok;
    }

private:
    bool enCommit_ = false;
    bool rehusada_ = false;   // what runs after the commit is a notice
    QModelIndex celda_;
    QVariant valor_;
    std::function<bool()> despues_;
};

// The menu entry `nombre`, its key inside the window (none when empty) and
// the button that triggers it and follows its enabled state.
QAction* AccionVentana(QWidget* ventana, QMenu* menu, const char* nombre, const QString& texto,
                       const QKeySequence& tecla, QPushButton* boton, std::function<void()> hace);

// "Archivo a importar" in the export folder, proposing `archivo` there;
// the chosen file, or empty when cancelled.
QString PideArchivoImportar(QWidget* owner, const QStringList& filtros, const QString& archivo);
