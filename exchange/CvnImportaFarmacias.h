#pragma once
// "Importa datos de Mayoristas Farmacéuticos" (frmImportaFarmacias): the
// importacion_farmacias rows of the suppliers; "Importar" runs the selected
// row's process (article catalogue, price list, offers, invoices against open
// orders) over its file or the files of its mask, with a run log in the memo.
//
// Everything runs on the first run-time connection. A file is one
// transaction: a line the server refuses refuses the whole file, named by
// its line; a line the process skips for a reason of its own (no barcode,
// no tax...) is named in the memo and the rest applies. What a file gives
// the rows a till writes when it sells (the stock rows and master rows of
// articles already here) is written last, each table in one statement just
// before the commit, the stock rows first as a till writes them: a till
// selling one of those articles meanwhile waits for those statements, not
// for the whole file, and the two never wait for each other.
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <functional>
#include <map>
#include <memory>

#include "core/movements/CvnMovimientosOperaciones.h"
#include "exchange/CvnLayoutsMayoristas.h"

class QKeyEvent;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTextStream;

namespace data {
class Connection;
class DataSetModel;
class Prepared;
}

// The importacion_farmacias row of a run, copied when the run starts.
struct TFilaFarmacias {
    QString provedor, mayorista, proceso, idNegocio, archivo;
    QString afectaClasificacion, afectaDescripcion, afectaCostoProvedor, aplicaDescuento,
        afectaCostoMedio, afectaCostoUltimo, sumaImpuestoPrecio, afectaPreciosEnLinea,
        generaCambioPrecios, agregaEnCambioPrecios;
};

// The working values of the line being processed; reset for every line.
struct RenglonMayorista {
    QString codigoProveedor, barras, articulo;
    QString descripcionCorta, descripcionLarga;
    QString categorias[6];
    QString departamentoAnterior;
    QString subcategoria1, subcategoria2;
    QString codigoIva, codigoIeps, promocion;
    double precioNuevo = 0, precioAnterior = 0;
    double tasaIva = 0, tasaIeps = 0;
    double existencia = 0, costoProveedor = 0, costoUltimo = 0, costoPromedio = 0;
    // whether this branch has the article's row without attributes (unknown
    // when the article was found by a barcode of another row)
    std::optional<bool> filaExistencia;
};

class TfrmImportaFarmacias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmImportaFarmacias(QWidget* owner = nullptr);
    ~TfrmImportaFarmacias() override;

    QTableView* DBGridFarmacias;
    QPlainTextEdit* Memo1;
    QWidget* Panel1;
    QPushButton* btnImportar;
    QPushButton* btnSalir;
    QStatusBar* StatusBar1;
    QMenu* PopupMenu1;
    QAction* mnuGuardar;

    void btnImportarClick();
    void btnSalirClick();
    void mnuGuardarClick();
    void FormShow();
    // Saves the memo as <work folder>yyyymmdd_hhmmss_EstatusProceso.txt; with
    // avisa the file's name (or the failure) is shown. The file's name, empty
    // on failure.
    QString GuardaEstatus(bool avisa);
    void AgregaError(const QString& texto);
    bool DerechoProceso();
    void VerificaDefinicionCategorias();

    // --- run state
    int LineasLeidas = 0;
    int LineasActualizadas = 0;
    QDate FechaProceso;
    QDate FechaOferta;
    QString AvisoCambioPrecios;
    RenglonMayorista Renglon;
    TFilaFarmacias Fila;

    // --- articles and price lists
    void ImportaArticulos(const QString& archivo, bool listaPrecios, bool conNombre);
    bool ValidaBarrasMayorista(const QString& texto, QString& barras);
    bool LocalizaArticuloMayorista();
    bool BuscaCodigoProveedor(QString& articulo);
    void IniciaArticuloNuevo();
    bool LeeLinea(const TLineaArticuloMayorista& linea, bool existente, bool listaPrecios);
    bool GrabaArticulo(bool existente);
    void BajaCostoProveedor(const QString& provedor);
    void ValidaImpuesto(const QString& nombre, QString& codigo, double& tasa);
    void BuscaAltaImpuesto(const QString& tipo, QString& codigo, double tasa);
    void AltaImpuesto(const QString& tipo, QString& codigo, double tasa);
    bool AltaCategoria(const QString& definicion, const QString& iva, QString& codigo, const QString& ieps);
    bool ValidaArticulo();
    double LeeCostoProveedor(double costo);
    bool ActualizaCostoProveedor(const QString& provedor, double costo, QString& error);
    bool GeneraCambioPrecio(double anterior, double nuevo, QString& error);

    // --- offers and invoices
    void ImportaOfertas(const QString& archivo);
    void GrabaOferta(const TLineaOferta& o, const QString& articuloGratis);
    void ImportaFacturaDrogueros(const QString& archivo);
    // The invoiced line's article (the memo says why not).
    bool ArticuloFacturado(const QString& codigoProveedor, const QString& barras, const QString& pedido);
    void ImportaFacturaFanasa(const QString& archivo);
    void ActualizaPedido(const QString& idPedido, double sinCargo, double cantidad, double precio,
                         const QString& articulo, const QString& factura, const QString& facturas);
    // Renames a read invoice file to <folder>yyyymmdd_hhmmss.BAK ("_1", "_2"...
    // when the name is taken).
    void RenombraArchivo(const QString& archivo);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    data::Connection& Con() const;
    TMayorista Layout() const;
    bool Activo(const QString& interruptor) const;
    void Memo(const QString& texto);
    void Inicia(const QString& archivo, bool conNombre);
    void Termina();
    void Progreso();
    bool Cancelado() const;
    // The file's lines in Windows-1252; false and a memo line when unreadable
    // or not in that code page (the file is refused).
    bool LeeArchivo(const QString& archivo, QStringList& lineas);
    // The memo lines of a file refused whole: why, and that nothing of it was applied.
    void Rechaza(const QString& archivo, const QString& motivo);
    // The "Inicia" line, then every line of the file until its end or
    // "Cancelar", each counted with its progress shown; empty lines are
    // skipped. With `valida`, every line is checked before any is applied
    // (it gives the line's fault, empty when whole): one fault refuses the
    // file. `entero`, given every line, says what refuses the file as a
    // whole (empty: nothing). False when the file could not be read or was
    // refused (no "Termina" then).
    bool RecorreArchivo(const QString& archivo, bool conNombre, const std::function<void(const QString&)>& linea,
                        const std::function<QString(const QString&, int)>& valida = {},
                        const std::function<QString(const QStringList&)>& entero = {});
    // An invoice file read to its end takes its backup name when something
    // of it was applied; otherwise it keeps its name, and the memo says so.
    void CierraFactura(const QString& archivo);
    QStringList ArchivosMascara(QString& carpeta) const;
    // The text of a statement the server refused, in the shop's words; the
    // first refusal of a file marks its line, which refuses the file.
    QString FallaServidor(const QString& servidor, const QString& sql);
    int lineaRechazada_ = 0;
    QString rechazo_;
    // A bound statement; false and why (FallaServidor).
    bool Ejecuta(const QString& sql, const QVariantList& valores, QString& error, int* filas = nullptr);
    // The first row of a bound select (empty when none); false on error.
    bool Lee(const QString& sql, const QVariantList& valores, QVariantList& fila, QString& error);
    // insert, or update of the row of the key, in one statement of the kind's form
    bool Upserta(const QString& tabla, const QStringList& columnas, const QVariantList& valores,
                 const QStringList& actualiza, const QVariantList& valoresActualiza, const QStringList& llave,
                 const QVariantList& valoresLlave, QString& error);
    bool LeeImpuesto(const QString& codigo, double& porcentaje, QString& tipo);
    bool ExisteCategoria(const QString& definicion, const QString& codigo, QString* promocion = nullptr);
    void Ejecucion();

    // What a file's lines keep asking, read once per file and kept in step
    // with what the lines create.
    struct TCacheArchivo {
        bool leido = false;
        QHash<QString, QPair<double, QString>> impuestos;   // code -> percentage, kind
        QHash<QString, QString> categorias;                 // definition|code -> promotion
        bool hayRangos = true, hayExcepciones = true;
        bool encabezadoCambios = false;                      // today's document of the supplier
        // the supplier's article codes (provedores_costos), read at the first need
        bool codigosLeidos = false;
        QHash<QString, QStringList> articulosPorCodigo;
        QHash<QString, QString> codigoDeArticulo;
    } cache_;
    void AnotaCodigoProveedor(const QString& articulo, const QString& codigo, bool borra = false);
    void LeeCache();

    // The prices and costs of stock rows already here, kept until the file's
    // end (the last line of an article gives what it left unsaid by the
    // earlier ones), with the last line that gave them.
    struct TCostosDiferidos {
        QString articulo;
        movimientos::TCostosFila costos;
        int linea = 0;
    };
    QStringList ordenDiferidos_;
    QHash<QString, TCostosDiferidos> diferidos_;
    void DifiereCostos(const QString& articulo, const movimientos::TCostosFila& costos);
    // What the file's earlier lines gave the row of r.articulo, over what was read.
    void LeeCostosDiferidos(RenglonMayorista& r) const;
    // Every row kept, in one statement (a row the server refuses is then
    // found by writing them one by one, and refuses the file by its line).
    bool AplicaCostosDiferidos(QString& error);
    // The master rows of articles already here the same way: the last line
    // of an article gives them (every line sets the same columns).
    struct TMaestroDiferido {
        QString articulo;
        QString categorias[6], subcategoria1, subcategoria2, codigoIva, codigoIeps;
        QString descripcionCorta, descripcionLarga;
        int linea = 0;
    };
    QStringList ordenMaestros_;
    QHash<QString, TMaestroDiferido> maestros_;
    void DifiereMaestro(const RenglonMayorista& r);
    // The file's earlier lines' classification of r.articulo, over what was read.
    void LeeMaestroDiferido(RenglonMayorista& r) const;
    const TMaestroDiferido* MaestroDiferido(const QString& articulo) const;
    // The columns the run sets in a master row and their values.
    void ColumnasMaestro(const TMaestroDiferido& d, QStringList& columnas, QVariantList& valores) const;
    bool AplicaMaestrosDiferidos(QString& error);
    void RangoPromocion(double precio, QString& promocion, QString& error);

    // the statements of a run, each prepared once
    std::map<QString, std::unique_ptr<data::Prepared>> preparadas_;
    data::Prepared& Preparada(const QString& sql);

    data::DataSetModel* modelo_ = nullptr;
    QElapsedTimer reloj_;   // of the status text
    bool mostrada_ = false;
    bool corriendo_ = false;
};
