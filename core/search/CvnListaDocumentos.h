#pragma once
// The documents of a period, listed in a window of the work area that
// stays open beside others (the back office's counts, price and cost
// changes ...): "Desde" and "Hasta" dates and the window's other filters
// above a buttons row and the list, and the keys they share:
//   a filter    Enter goes on to the next control, Esc closes, leaving it
//               lists the period again;
//   the list    Enter edits, Del deletes, Esc goes back to "Desde", Tab and
//               Shift+Tab go on to the other controls, a double click edits,
//               a click on a title sorts on that column's field, the other
//               way each time;
//   the window  the F-key of each button, pressed alone, runs it.
// A window builds its parts with the Agrega... steps in its constructor (the
// layout follows the order of the calls) and gives what is its own: how
// the list is opened, the remembered document's key, the editor, deleting.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <initializer_list>

#include "platform/data/DataSetModel.h"

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QStatusBar;
class QTableView;
class QVBoxLayout;

namespace data {
class DataSet;
}

// A period date, "dd/MM/yyyy" with its calendar, after its label in the row.
QDateEdit* AgregaFechaPeriodo(QWidget* padre, QHBoxLayout* fila, const char* nombre,
                              const QString& etiqueta);
// The period's default: the days before hoy up to hoy.
void FijaPeriodo(QDateEdit* desde, QDateEdit* hasta, const QDate& hoy, int dias = 5);

class TFrmListaDocumentos : public QWidget {
    Q_OBJECT
public:
    ~TFrmListaDocumentos() override;

    QDateEdit* dtpFechaIni = nullptr;
    QDateEdit* dtpFechaFin = nullptr;

    // The documents of the period (and filters), on the remembered one.
    virtual void CargaLista() = 0;
    void Nuevo();
    void Edita();
    virtual void Elimina() = 0;

protected:
    explicit TFrmListaDocumentos(QWidget* owner);

    // --- what the window gives ---------------------------------------------------
    data::DataSet* Lista = nullptr;
    int DerechoEdicion = 0;            // the right to create and edit
    QSize TamanoEnArea;                // the sub-window's size in the work area
    bool RuedaComoFlechas = false;     // the wheel over a control moves the list
    bool SoloTrasNuevo = false;        // coming back lists again only after a new one
    QString CampoFecha;                // the document's date in Lista
    QStringList CamposLlave;           // with the date, the key that finds it again
    // The sort field of a title click: by column, else the default.
    QHash<int, QString> CamposOrden;
    QString CampoOrdenDefecto;
    // Opens the editor (gModoEdicion holds its mode).
    virtual void MuestraEditor() = 0;

    // --- building, in layout order --------------------------------------------------
    // The period's row; the window may add more filters to it.
    QHBoxLayout* AgregaPeriodo();
    // The buttons row, and a button of it run by the F-key tecla (0: none).
    QHBoxLayout* AgregaBotones();
    QPushButton* AgregaBoton(const char* nombre, const char* texto, int tecla,
                             std::function<void()> accion);
    // The list of Lista with these columns.
    QTableView* AgregaRejilla(const char* nombre, const QList<data::DataSetModel::Column>& columnas);
    QStatusBar* AgregaBarraEstado();
    // An entry of the list's pop-up menu, with its own shortcut when given.
    void AgregaMenu(const char* texto, const char* nombre, const QKeySequence& tecla,
                    std::function<void()> accion);
    // More filters: leaving one lists again.
    void AgregaFiltros(std::initializer_list<QWidget*> filtros);
    // Ends building: the period from the clock, the list, the focus on "Desde".
    void Inicia(const QSize& tamano);

    QVBoxLayout* Diseno() const { return diseno_; }
    QTableView* Rejilla() const { return rejilla_; }
    data::DataSetModel* Modelo() const { return modelo_; }

    // --- helpers ----------------------------------------------------------------------
    bool ListaVacia() const;
    QDateTime FechaActual() const;
    // The current document's key fields (trimmed) and date to the minute;
    // empty without a date (nothing to remember).
    QStringList LlaveActual() const;
    // Makes the remembered document current; when it is not there, the
    // first (or the last, alFinal) and nothing remembered.
    void UbicaRecordado(bool alFinal);
    void Recuerda();
    void Olvida() { recordada_.clear(); }
    bool HayRecordado() const { return !recordada_.isEmpty(); }
    // "Edicion" and the document's date, as the audit takes it.
    static QString FechaAuditoria(const QDateTime& fecha);
    // The file to import (the import's own file name pattern first); "" on cancel.
    QString ArchivoAImportar(const QString& patron);
    // The statements in one transaction on the first connection, all or
    // none (bitacora: a failed one goes to the daily log); false with the error.
    static bool EjecutaEnTransaccion(const QStringList& sentencias, bool bitacora, QString& error);
    // Back to the window: the list again, on the document left current.
    virtual void Activada();

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AbreEdicion(QChar modo);

    QVBoxLayout* diseno_;
    QHBoxLayout* botones_ = nullptr;
    QTableView* rejilla_ = nullptr;
    data::DataSetModel* modelo_ = nullptr;
    QList<QWidget*> filtros_;
    QHash<int, std::function<void()>> teclas_;
    QStringList recordada_;
    QString direccion_ = QStringLiteral(" ASC");
};
