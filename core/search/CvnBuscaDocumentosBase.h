#pragma once
// The browser that the customer-document searches of the till share
// (counter sales, service orders, layaways, quotations): a search box
// above "Desde" and "Hasta" dates and an optional status box, the list of
// documents of the range on one of TDMVenta's views, and the dialog's own
// scanner port. Built on TFrmBusquedaBase (keys of the search box and the
// list, title colours, wheel, scanner wait); the period row is the one the
// back office's document windows show (CvnListaDocumentos.h).
//
// What a dialog gives, in its constructor:
//   - the view it lists (Lista) and the grid columns (AgregaLista): grid
//     column i is search column i, for i = 0 .. UltimaColumna;
//   - Tabla (checked identifier), ColumnaFecha (the range's date-time
//     column, also searched through the dialect's date expression),
//     CampoNumero (the document number, the default order);
//   - optionally the status box (AgregaEstatus: items and the letter each
//     one selects in ColumnaEstatus; an item with no letter lists all), a
//     fixed condition (CondicionFija: SQL of the program, never typed) and
//     one for the list only (CondicionLista, left out of the typed search).
// And overrides accept() with its own selection rules, NumeroDeScanner
// for the code the scanner reads, and TeclaForma for its F-keys.
//
// The list: date prefix + " select * from " + Tabla + " where " +
// ColumnaFecha + ">= " 'Desde' + " and " + ColumnaFecha + "< " 'Hasta'+1 +
// the status, fixed and list conditions + " order by " + CampoNumero +
// direction.
// Its errors are not shown but go to the daily log. The incremental search
// adds " and " + column + " like :patron" (the typed text, trimmed, between
// two "%", always bound, never put into the SQL), ordered by that column;
// its errors are shown and logged.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/search/CvnFrmBusqueda.h"
#include "platform/data/DataSetModel.h"

class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;

namespace data {
class Query;
}

class TFrmBuscaDocumentosBase : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaDocumentosBase(QWidget* owner = nullptr);
    ~TFrmBuscaDocumentosBase() override;

    QDateEdit* dtpDesde = nullptr;
    QDateEdit* dtpHasta = nullptr;
    QComboBox* cmbEstatus = nullptr;   // null when the dialog has none
    QTableView* GridLista = nullptr;   // the documents (the dialog's grid)

    // --- what the dialog gives -----------------------------------------------
    data::Query* Lista = nullptr;
    QString Tabla;
    QString ColumnaFecha;
    QString CampoNumero;
    QString ColumnaEstatus;
    QString CondicionFija;
    // Conditions of the list alone (filters the typed search leaves out).
    QString CondicionLista;

    // Opening: search column 0, " DESC", label and titles, dates from the
    // server's date (Desde = minus 5 days), the list, the scanner port, the
    // empty search box with the focus.
    virtual void FormShow();

    // The list of the range (and status); false on a database error.
    bool AbreLista();
    // The list filtered by the search box on the search column.
    bool BuscaIncremental();
    // The statement of either (patron: the bound value, empty for the list).
    QString SentenciaLista(bool incremental, QString& patron) const;
    // " and <ColumnaEstatus>='<letter>'" for the status box's text; "" for all.
    QString CondicionEstatus() const;
    // The field of a grid column ("" when none).
    QString CampoColumna(int columna) const;
    // Re-sorts the open list on the search column, relabels and repaints.
    void MarcaColumnaBusqueda() override;
    // The scanner's code for the search box: the received text trimmed,
    // its last character dropped; a number without leading zeros, or the
    // text when it is not one. Dialogs may drop a prefix first.
    virtual QString NumeroDeScanner(const QString& recibido) const;
    void RecibeScanner(const QByteArray& datos);
    // After the scanner's code went into the search box (which filters the
    // list as typing does): what the dialog's Enter there would add.
    virtual void DespuesDeScanner() {}

    // The number of the document under the cursor, "0" when the list is empty.
    QString NumeroActual() const;
    // The number chosen, read from the search box after the dialog closed:
    // 0 (and true) when it is empty, false when it is no number.
    bool NumeroElegido(int& numero) const;
    // Sets the search box without searching.
    void FijaBusqueda(const QString& texto);
    // A number refused: the search box back as the user typed it, selected,
    // and the list as that search shows it, for him to mend it.
    void DevuelveBusqueda(const QString& tecleado);
    // The rows selected in the list, their CampoNumero values in list order.
    QStringList NumerosSeleccionados() const;

protected:
    // The header row (search box, then the dates and the status box).
    QHBoxLayout* AgregaEncabezado(int limiteBusqueda);
    // The status box with its items: (text, letter); the first is the
    // default. After AgregaEncabezado, in its row.
    void AgregaEstatus(const QList<QPair<QString, QString>>& items);
    // The documents' grid on Lista with these columns (multi-row selection
    // when varios).
    void AgregaLista(const QList<data::DataSetModel::Column>& columnas, bool varios);
    // A further read-only grid on a view.
    QTableView* AgregaDetalle(const char* nombre, data::Query* vista,
                              const QList<data::DataSetModel::Column>& columnas);
    // The columns of a document's lines (article, quantity, price,
    // discounts, notes, salespeople) after its number's column.
    static QList<data::DataSetModel::Column> ColumnasLineas(const char* campoNumero,
                                                            const QString& tituloNumero);
    // An entry of the dialog's pop-up menu.
    QAction* AgregaMenu(const char* nombre, const QString& texto, std::function<void()> accion);

    bool EventoControl(QObject* watched, QEvent* event) override;
    // Enter asks to select from any control (accept() decides).
    bool TeclaForma(QKeyEvent* k) override;
    // After a list is (re)opened with no rows: the dialog closes its detail views.
    virtual void ListaVacia() {}

    bool EsFiltro(const QWidget* w) const;   // a date or the status box (or inside one)
    QList<QPair<QString, QString>> estatus_;

private:
    bool AbreConParametro(const QString& sql, const QString& patron, bool muestra);
    bool fijando_ = false;
    QHBoxLayout* encabezado_ = nullptr;
};

// The server's date (the local one when it cannot be read).
QDate FechaServidor();
