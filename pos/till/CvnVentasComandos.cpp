// The sale grid: entering it, its keys, line entry and the sale commands.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "core/articles/CvnPreciosvariables.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnEditaListaRegalos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnPideDatosReceta.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnLimitesGrupoCliente.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnTerminalBancaria.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnBuscaVentasPendientes.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnEditaComponentes.h"
#include "pos/sale/CvnPideDescuentoBonificacion.h"
#include "pos/till/CvnTerminaVenta.h"
#include "pos/sale/CvnPideSeries.h"
#include "pos/sale/CvnPideVendedor.h"
#include "pos/sale/CvnPreciosProgramados.h"
#include "pos/till/CvnPideVentasRecuperar.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/customers/CvnRecuperaDocumentos.h"
#include "pos/till/CvnVentas.h"
#include "pos/till/CvnVentasInterno.h"

using namespace VentanaVentas;

namespace {

QString Campo(data::DataSet& s, const char* campo)
{
    return s.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

double Numero(data::DataSet& s, const char* campo)
{
    return s.FieldByName(QLatin1String(campo)).AsFloat();
}

bool Editando(data::DataSet& s)
{
    return s.State() == data::DataSetState::Edit || s.State() == data::DataSetState::Insert;
}

int Columna(data::DataSetModel* modelo, const char* campo)
{
    const auto columnas = modelo->Columns();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].field == QLatin1String(campo))
            return i;
    return 0;
}

} // namespace

// ----------------------------------------------------------------------------
// entering the grid

void TfrmVentas::RefrescaBuscaCliente()
{
    const QString k = CampoTipoMov("tipo_de_operacion");
    const bool devolucion = CampoTipoMov("tipo_movim") == QLatin1String("E");
    const bool permitida = (!devolucion || (gDevolucionLibre && gIdVentaAsociadaDevolucion == 0)) &&
                           k != QLatin1String("A") && k != QLatin1String("O") && !Bloqueada() &&
                           !SelectorEnEstado();
    HabilitaComando("MnuBuscaCliente",
                    permitida && (Grid().IsEmpty() ||
                                  Venta().FieldByName("MaxTotalRegistrado").AsFloat() == 0));
}

void TfrmVentas::InsertaRenglonVacio()
{
    data::DataSet& g = Grid();
    if (Editando(g))
        g.Post();
    g.Append();
}

void TfrmVentas::GridVentasEnter()
{
    SelectorAbandonado = false;
    if (IniciarOperacion) {
        IniciarOperacion = false;
        if (!IniciaOperacion(GridVentas))
            return;
    }
    IniciarOperacion = true;

    grbTotal->setTitle(QStringLiteral("TOTAL ") + gMonedaFactura);
    if (ModeloGridVentas) {
        auto columnas = ModeloGridVentas->Columns();
        for (auto& c : columnas) {
            if (c.field == QLatin1String("Precio"))
                c.title = QStringLiteral("Precio ") + gMonedaFactura;
            else if (c.field == QLatin1String("Total"))
                c.title = QStringLiteral("Total ") + gMonedaFactura;
        }
        ModeloGridVentas->SetColumns(columnas);
    }
    DMVenta->CalculaSubtotalVenta();

    const QString k = CampoTipoMov("tipo_de_operacion");
    const bool devolucion = CampoTipoMov("tipo_movim") == QLatin1String("E");
    gridSoloLectura_ = GridSoloLectura(k, devolucion, Bloqueada());
    if (devolucion && (k == "A" || k == "J" || k == "O" || k == "V")) {
        if (k == QLatin1String("O")) {
            RecuperaOrdenServicio(0, GridVentas);
            RefrescaBuscaCliente();
        } else if (gFolioVentaRecuperado == 0)
            gridSoloLectura_ = Bloqueada();
    }
    if (ModeloGridVentas)
        ModeloGridVentas->SetReadOnly(gridSoloLectura_);
    if (!gridSoloLectura_ && Grid().IsEmpty())
        InsertaRenglonVacio();

    cmbOperacion->setEnabled(false);
    TEstadoOperacion e;
    e.tipoOperacion = k;
    e.devolucion = devolucion;
    e.devolucionLibre = gDevolucionLibre;
    e.bloqueada = Bloqueada();
    e.hayCajero = !Cajero().isEmpty();
    e.monedaExtranjera = !gSiglaMonedaExtranjera.isEmpty();
    e.ventaAsociada = gIdVentaAsociadaDevolucion > 0;
    e.usaSeries = gUsaSeries;
    e.usaMesaRegalos = gUsaMesaRegalos;
    e.usaOrdenesServicio = gUsaOrdenesServicio;
    e.farmacia027 = gEsFarmacia && DMComun->EsPerfil027();
    AplicaComandos(ComandosOperacion(e));
    MuestraEnMenu("mnuModificaReceta", Accion("mnuModificaReceta")->isEnabled());
    RefrescaBuscaCliente();

    // the cursor's column
    if (ModeloGridVentas && DMComun->LocalizaCaja(gCaja, QString()) &&
        Campo(*DMComun->DataCajas, "forma_vender") == QLatin1String("A")) {
        GridVentas->setCurrentIndex(
            ModeloGridVentas->index(qMax(0, Grid().RecNo() - 1), ColumnaRenglonNuevo()));
    }

    const QString codigo = CampoTipoMov("codigo_movimiento");
    if ((codigo == "FAFD" || codigo == "NCFD") && !Bloqueada())
        MnuCortesFacturaFinDiaClick(GridVentas);
    else if ((codigo == "FAFM" || codigo == "NCFM") && !Bloqueada())
        mnuFacturaFindeMesClick(GridVentas);
    else if (k == QLatin1String("B"))
        MnuAbonosClientesClick(GridVentas);
}

// ----------------------------------------------------------------------------
// line validation and keys

void TfrmVentas::BorraRenglonActual()
{
    data::DataSet& g = Grid();
    if (g.IsEmpty())
        return;
    g.Cancel();
    if (g.IsEmpty())
        return;
    DMVenta->LiberaSeriesRenglon(g.FieldByName("IdRenglonVenta").AsInteger());
    DMVenta->SumaAnticipoPagado(-g.FieldByName("AnticipoPagado").AsFloat());
    g.Delete();
}

bool TfrmVentas::ValidaRenglon(bool agrupa, bool aceptaRecibos, bool* registrado)
{
    data::DataSet& g = Grid();
    const bool nuevo = g.State() == data::DataSetState::Insert;
    const bool ultimo = g.RecNo() == g.RecordCount() || nuevo;
    int folioMostrador = 0, orden = 0;
    CierraScanner();
    const bool valido = DMVenta->ValidaRenglonVenta(GridVentas, agrupa, aceptaRecibos,
                                                    aceptaRecibos, folioMostrador, orden);
    if (valido) {
        RefrescaBuscaCliente();
        if (gVentaPorDepartamento) {
            gVentaPorDepartamento = false;
            MuestraTituloCodigo();
        }
        if (registrado && !*registrado)
            *registrado = !Campo(g, "Codigo").isEmpty() && (ultimo || (nuevo && agrupa));
    } else if (folioMostrador > 0) {
        BorraRenglonActual();
        RecuperaVentaMostrador(folioMostrador, GridVentas);
        ManejaEnter();
        RefrescaBuscaCliente();
    } else if (orden > 0) {
        BorraRenglonActual();
        if (!RecuperaOrdenServicio(orden, GridVentas)) {
            // refused: the sale as it was before the code, on its new line
            if (!g.IsEmpty())
                g.Last();
            if (g.IsEmpty() || !Campo(g, "Codigo").isEmpty())
                InsertaRenglonVacio();
            if (ModeloGridVentas)
                GridVentas->setCurrentIndex(
                    ModeloGridVentas->index(qMax(0, g.RecNo() - 1), ColumnaRenglonNuevo()));
        }
        RefrescaBuscaCliente();
    }
    AbreScanner();
    return valido;
}

// Enter in the grid: next line, or a new one after the last.
void TfrmVentas::ManejaEnter()
{
    data::DataSet& g = Grid();
    if (!g.IsEmpty() && g.RecNo() < g.RecordCount() && g.State() != data::DataSetState::Insert) {
        g.Next();
        // the next line waits where a line starts, not in the column just
        // typed in: a scan after a corrected quantity is an article
        if (ModeloGridVentas && !GridEsSoloLectura())
            GridVentas->setCurrentIndex(
                ModeloGridVentas->index(qMax(0, g.RecNo() - 1), ColumnaRenglonNuevo()));
    } else if (GridEsSoloLectura()) {
        g.Next();
    } else {
        if (g.State() == data::DataSetState::Insert)
            g.Post();
        if (!g.IsEmpty() && Numero(g, "Cantidad") != 0 && !Campo(g, "Codigo").isEmpty())
            InsertaRenglonVacio();
        if (ModeloGridVentas)
            GridVentas->setCurrentIndex(
                ModeloGridVentas->index(qMax(0, g.RecNo() - 1), ColumnaRenglonNuevo()));
    }
}

// The operation type's way of entering articles: "C" asks the quantity
// first, any other the article, so a scanner's code never lands in the
// quantity.
int TfrmVentas::ColumnaRenglonNuevo() const
{
    return CampoTipoMov("pide_codigo_barras") == QLatin1String("C")
               ? Columna(ModeloGridVentas, "Cantidad")
               : Columna(ModeloGridVentas, "Codigo");
}

bool TfrmVentas::GridVentasKeyDown(int tecla, Qt::KeyboardModifiers mods)
{
    data::DataSet& g = Grid();
    const QString k = CampoTipoMov("tipo_de_operacion");
    // 1. new lines come only from the window's own handling
    if (tecla == Qt::Key_Insert ||
        (tecla == Qt::Key_Delete && (mods & (Qt::ShiftModifier | Qt::ControlModifier))))
        return true;

    renglonRegistrado_ = false;
    validacionFallida_ = false;
    // 2. quantity steps
    if (tecla == Qt::Key_F11 || tecla == Qt::Key_F12) {
        if (k == QLatin1String("F") || k == QLatin1String("T") || Bloqueada())
            return true;
        if (Editando(g))
            g.Post();
        if (!g.IsEmpty() && Campo(g, "Codigo").isEmpty()) {
            g.Prior();
        }
        if (!g.IsEmpty() && !Campo(g, "Codigo").isEmpty()) {
            const double cantidad = Numero(g, "Cantidad");
            const double minima = DMComun->DataGenerales->FieldByName("cantidad_minima").AsFloat();
            const double maxima = DMComun->DataGenerales->FieldByName("cantidad_maxima").AsFloat();
            if (tecla == Qt::Key_F12 && cantidad > minima) {
                g.Edit();
                g.FieldByName("Cantidad").SetAsFloat(cantidad - 1);
                g.Post();
                renglonRegistrado_ = true;
            } else if (tecla == Qt::Key_F11 && maxima > cantidad &&
                       (gFolioVentaRecuperado == 0 || Numero(g, "CantidadRecuperada") > cantidad)) {
                g.Edit();
                g.FieldByName("Cantidad").SetAsFloat(cantidad + 1);
                g.Post();
                renglonRegistrado_ = true;
            }
        }
    }

    // 3. keys that validate the line
    static const QSet<int> validan{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Tab,
                                   Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End,
                                   Qt::Key_F3,     Qt::Key_F11,   Qt::Key_F12};
    bool tragada = false;
    if (validan.contains(tecla)) {
        const bool habiaRegistro = renglonRegistrado_;
        bool registrado = renglonRegistrado_;
        if (!ValidaRenglon(gAgrupaArticulos, true, &registrado)) {
            validacionFallida_ = true;
            return true;
        }
        if (!habiaRegistro)
            renglonRegistrado_ = registrado;
        if (tecla == Qt::Key_Tab && GridVentas->currentIndex().column() > 0 &&
            g.RecNo() == g.RecordCount() && Campo(g, "Codigo").isEmpty())
            tragada = true;
    }
    // 4.
    if (tecla == Qt::Key_Down && (Numero(g, "Cantidad") == 0 || Campo(g, "Codigo").isEmpty()))
        tragada = true;
    // 5.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        ManejaEnter();
        tragada = true;
    }
    // 6. a registered line is heard (and, grouping, seen)
    if (renglonRegistrado_ && !GridEsSoloLectura()) {
        ReproduceSonido(gSonidoRegistroVenta);
        if (gAgrupaArticulos && gMiliSegundosEfectoVisualAgrupaArticulos > 0) {
            const QString antes = grbNumArticulos->styleSheet();
            grbNumArticulos->setStyleSheet(QStringLiteral("background-color: lime;"));
            QTimer::singleShot(gMiliSegundosEfectoVisualAgrupaArticulos, grbNumArticulos,
                               [this, antes] { grbNumArticulos->setStyleSheet(antes); });
        }
    }
    // 7.
    if (tecla == Qt::Key_Escape) {
        MnuTerminaOperacionClick(GridVentas);
        return true;
    }
    if (tecla == Qt::Key_F11 || tecla == Qt::Key_F12)
        return true;
    if (tecla == Qt::Key_F3) {
        MnuTotalVentaClick();
        return true;
    }
    return tragada;
}

void TfrmVentas::GridVentasCellClick(int columna)
{
    if (!ModeloGridVentas || columna != Columna(ModeloGridVentas, "Precio") || Grid().IsEmpty())
        return;
    const QString codigo = Campo(Grid(), "Codigo");
    if (codigo.isEmpty())
        return;
    CierraScanner();
    MuestraPreciosVariables(codigo, Campo(Grid(), "Descripcion"), -1, -1, QString(), -1);
    AbreScanner();
}

void TfrmVentas::btnF11Click()
{
    GridVentasKeyDown(Qt::Key_F11, Qt::NoModifier);
    EnfocaSelectorOGrid();
}

void TfrmVentas::btnF12Click()
{
    GridVentasKeyDown(Qt::Key_F12, Qt::NoModifier);
    EnfocaSelectorOGrid();
}

// ----------------------------------------------------------------------------
// delete, search, discount

void TfrmVentas::MnuCancelaRenglonClick()
{
    const QString k = CampoTipoMov("tipo_de_operacion");
    if (k == QLatin1String("F") || k == QLatin1String("T") || Bloqueada())
        return;
    data::DataSet& g = Grid();
    if (g.IsEmpty()) {
        InsertaRenglonVacio();
        EnfocaGrid();
        return;
    }
    QList<int> filas;
    for (const QModelIndex& i : GridVentas->selectionModel()->selectedRows())
        filas << i.row() + 1;
    if (filas.isEmpty()) {
        QSet<int> unicas;
        for (const QModelIndex& i : GridVentas->selectionModel()->selectedIndexes())
            unicas.insert(i.row() + 1);
        if (unicas.size() > 1)
            filas = unicas.values();
    }
    const bool varias = filas.size() > 1;
    auto auditoria = [&] {
        return FormateaNumero(gFormatoEntero, Numero(g, "Cantidad")) + QStringLiteral(" del ") +
               Campo(g, "Codigo") + QStringLiteral(" ") +
               FormateaNumero(gFormatoImporte, Numero(Venta(), "SubTotal"));
    };
    bool permitido = true;
    const QString recuperado = Campo(g, "Tipo_recuperado");
    CierraScanner();
    if (!varias && (recuperado == "A" || recuperado == "O" || recuperado == "S") &&
        g.FieldByName("Folio_recuperado").AsInteger() > 0) {
        if (FuncionRequiereClave(53)) {
            gDatosAuditoria = auditoria();
            permitido = TieneDerecho(Cajero(), 53);
        } else
            permitido = ui::Ask(QStringLiteral("Eliminar ") + Campo(g, "DescripcionLarga") +
                                QStringLiteral(" de esta operación ?"), QString(), ui::Answer::No);
    } else if (varias || !Campo(g, "Codigo").isEmpty()) {
        if (CampoTipoMov("permite_modificar_articulo_registrado") != QLatin1String("S")) {
            gDatosAuditoria = auditoria();
            permitido = TieneDerecho(Cajero(), 5);
        }
    }
    AbreScanner();
    if (permitido) {
        if (varias) {
            std::sort(filas.begin(), filas.end(), std::greater<int>());
            for (int fila : filas) {
                g.Cancel();
                if (g.SetRecNo(fila))
                    BorraRenglonActual();
            }
        } else
            BorraRenglonActual();
        if (g.IsEmpty())
            InsertaRenglonVacio();
    }
    RefrescaBuscaCliente();
    EnfocaGrid();
}

void TfrmVentas::MnuBuscarClick(QObject* sender)
{
    if (SelectorEnEstado()) {
        cmbOperacion->setFocus(Qt::OtherFocusReason);
        cmbOperacion->showPopup();
        return;
    }
    data::DataSet& g = Grid();
    if (sender == BtnF2 && !g.IsEmpty() && !Campo(g, "Codigo").isEmpty() &&
        g.RecNo() == g.RecordCount() && !GridEsSoloLectura())
        InsertaRenglonVacio();
    if (GridEsSoloLectura()) {
        if (CampoTipoMov("tipo_de_operacion") == QLatin1String("O")) {
            RecuperaOrdenServicio(0, GridVentas);
            RefrescaBuscaCliente();
        }
        EnfocaGrid();
        return;
    }
    CierraScanner();
    if (gVentaPorDepartamento) {
        QString codigo, descripcion;
        if (BuscaCatalogo(0, QStringLiteral("1"), QString(), QStringLiteral("Departamento"),
                          QStringLiteral("categorias_maestro"), codigo, descripcion)) {
            if (!Editando(g))
                g.Edit();
            g.FieldByName("Codigo").SetAsString(codigo);
            g.Post();
        }
    } else {
        const bool multiple = g.RecNo() == g.RecordCount() ||
                              g.State() == data::DataSetState::Insert;
        QString codigo;
        const bool ok = BuscaArticulo(multiple, codigo);
        data::DataSet* seleccion = DMComun->DataBuscaArticulos.get();
        const int elegidos = multiple && seleccion && seleccion->Active() ? seleccion->RecordCount() : 0;
        if (ok && elegidos > 1) {
            const double cantidad = Numero(g, "Cantidad") != 0 ? Numero(g, "Cantidad") : 1;
            bool primero = true;
            for (seleccion->First(); !seleccion->Eof(); seleccion->Next()) {
                if (primero) {
                    if (!Editando(g))
                        g.Edit();
                } else {
                    InsertaRenglonVacio();
                    g.FieldByName("Cantidad").SetAsFloat(cantidad);
                }
                primero = false;
                g.FieldByName("CodigoPrevio").SetAsString(QString());
                g.FieldByName("Codigo").SetAsString(
                    seleccion->FieldByName("CodArticulo").AsString());
                int folio = 0, orden = 0;
                if (!DMVenta->ValidaRenglonVenta(GridVentas, gAgrupaArticulos, false, false, folio,
                                                 orden))
                    BorraRenglonActual();
            }
        } else if (ok) {
            if (!Editando(g))
                g.Edit();
            g.FieldByName("Codigo").SetAsString(codigo);
            g.Post();
        }
        if (seleccion && seleccion->Active())
            seleccion->EmptyDataSet();
    }
    AbreScanner();
    GridVentasKeyDown(Qt::Key_Return, Qt::NoModifier);
    EnfocaGrid();
}

void TfrmVentas::MnuDescuentoRenglonClick()
{
    if (GridEsSoloLectura())
        return;
    data::DataSet& g = Grid();
    QSet<int> filas;
    for (const QModelIndex& i : GridVentas->selectionModel()->selectedIndexes())
        filas.insert(i.row() + 1);
    const bool varias = filas.size() > 1;
    double d1 = varias ? 0 : Numero(g, "Descuento1");
    double d2 = varias ? 0 : Numero(g, "Descuento2");
    double bon = varias ? 0 : Numero(g, "Bonificacion");
    CierraScanner();
    const bool ok = PideDescuentoBonificacion(true, d1, d2, bon);
    AbreScanner();
    if (ok) {
        auto escribe = [&] {
            if (!Editando(g))
                g.Edit();
            g.FieldByName("Descuento1").SetAsFloat(d1);
            g.FieldByName("Descuento2").SetAsFloat(d2);
            g.FieldByName("Bonificacion").SetAsFloat(bon);
            g.Post();
        };
        if (varias) {
            gCalculaTotales = false;
            gGridVentaActivo = false;
            bool primero = true;
            QList<int> orden = filas.values();
            std::sort(orden.begin(), orden.end());
            for (int fila : orden) {
                g.SetRecNo(fila);
                gDescuentoAutorizado = !primero;
                escribe();
                primero = false;
            }
            gDescuentoAutorizado = false;
            gCalculaTotales = true;
            gGridVentaActivo = true;
            DMVenta->CalculaSubtotalVenta();
        } else
            escribe();
    }
    EnfocaGrid();
}

// ----------------------------------------------------------------------------
// total

bool TfrmVentas::DatosClienteCompletos()
{
    const QString pedir = CampoTipoMov("pedir_cliente");
    const bool nombre = !Campo(Venta(), "NombreCliente").isEmpty();
    if (pedir == QLatin1String("E"))
        return nombre;
    if (nombre || !Campo(Venta(), "RfcCliente").isEmpty())
        return true;
    const QString puntos =
        DMComun->DataGenerales->FieldByName("forma_asignar_puntos_cf").AsString().trimmed();
    if (puntos == QLatin1String("S") || puntos == QLatin1String("I"))
        return Venta().FieldByName("NumeroCliente").AsInteger() == 0 &&
               DMComun->DataClientes->Active() && !DMComun->DataClientes->IsEmpty() &&
               !Campo(*DMComun->DataClientes, "tarjeta_cf").isEmpty();
    return pedir == QLatin1String("S");
}

bool TfrmVentas::ValidaClienteOperacion(bool muestraMensaje)
{
    const QString pedir = CampoTipoMov("pedir_cliente");
    auto existe = [] {
        QString mensaje;
        const bool ok = ValidaClienteVenta(mensaje);
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        return ok;
    };
    if (pedir != QLatin1String("E") && pedir != QLatin1String("S"))
        return existe();
    CierraScanner();
    if (Campo(Venta(), "NombreCliente").isEmpty())
        PideCliente(false, false, true);
    bool completos = DatosClienteCompletos();
    if (!completos) {
        if (muestraMensaje)
            MuestraAviso(false, false, QStringLiteral("Falta nombre del cliente"));
        PideCliente(false, false, true);
        completos = DatosClienteCompletos();
    }
    AbreScanner();
    MuestraTipoCliente();
    return completos && existe();
}

void TfrmVentas::MnuTotalVentaClick()
{
    if (!Accion("MnuTotalVenta")->isEnabled())
        return;
    bool registrado = false;
    if (!ValidaRenglon(false, true, &registrado))
        return;
    RefrescaBuscaCliente();
    const QString k = CampoTipoMov("tipo_de_operacion");
    const QString codigo = CampoTipoMov("codigo_movimiento");
    // a paid or registered operation ends; else the cashier is back on the grid
    auto termina = [this](bool ok) {
        if (ok)
            MnuTerminaOperacionClick(nullptr);
        else
            EnfocaGrid();
    };

    // the recovery of a reprint makes the sale's own type current
    if (k == QLatin1String("R") || gOperacionReimpresion) {
        bool ok = true;
        CierraScanner();
        if (gImprimirTicketFactura == QLatin1String("F"))
            ok = PideDatosFactura(true);
        if (ok) {
            Panel3->setEnabled(false);
            Accion("MnuTotalVenta")->setEnabled(false);
            int folio = 0, id = 0;
            ok = RegistraOperacion(codigo, Cajero(), folio, 0, 0, id);
            Panel3->setEnabled(true);
            Accion("MnuTotalVenta")->setEnabled(true);
            if (ok && gUsaAutorizacionBancaria) {
                data::DataSet& fp = *DMVenta->DataFormasPago;
                for (fp.First(); !fp.Eof(); fp.Next())
                    if (!Campo(fp, "IdSeguimientoBanco").isEmpty()) {
                        // a voucher the terminal cannot reprint is not reported
                        bool aprobado = false;
                        QString aviso;
                        TransaccionTerminal(QLatin1Char('R'), aprobado, aviso, 0);
                    }
            }
        }
        AbreScanner();
        termina(ok);
        return;
    }
    if (Numero(Venta(), "SubTotal") <= 0) {
        MuestraAviso(false, false, QStringLiteral("No hay nada por pagar"));
        EnfocaGrid();
        return;
    }
    if (k == QLatin1String("F")) {
        bool ok = ValidaClienteOperacion(true);
        if (ok) {
            DMVenta->CalculaTotalVenta();
            CierraScanner();
            ok = PideDatosFactura(true);
            AbreScanner();
        }
        termina(ok);
        return;
    }
    auto descuentoCotizacion = [this] {
        if (gDescuentoCotizacionRecuperada <= 0 ||
            gDescuentoCotizacionRecuperada <=
                DMComun->DataTipoMov->FieldByName("limite_descuento_clave").AsFloat())
            return true;
        gDatosAuditoria = FormateaNumero(gFormatoImporte, gDescuentoCotizacionRecuperada).trimmed() +
                          QStringLiteral("% Descuento recuperado en cotizacion");
        CierraScanner();
        const bool ok = TieneDerecho(Cajero(), 8);
        AbreScanner();
        return ok;
    };
    if (k == QLatin1String("S")) {
        bool ok = ValidaClienteOperacion(true) && descuentoCotizacion();
        if (ok) {
            DMVenta->CalculaTotalVenta();
            QString texto;
            CierraScanner();
            AplicaPromocionesPago(texto);
            ok = TerminaVentaMostrador();
            AbreScanner();
        }
        termina(ok);
        return;
    }

    bool ok = true;
    bool necesitaPagos = true;
    if (k == QLatin1String("O"))
        ok = TerminaOrdenServicio(necesitaPagos);
    else if (k == QLatin1String("A"))
        ok = ValidaTerminaApartado();
    ok = ok && ValidaClienteOperacion(true);
    if (ok) {
        CierraScanner();
        ok = ValidaLimitesGrupoCliente();
        AbreScanner();
    }
    ok = ok && descuentoCotizacion();
    if (!ok) {
        EnfocaGrid();
        return;
    }
    if (!necesitaPagos) {
        MnuTerminaOperacionClick(nullptr);
        return;
    }
    TimerPreciosProgramados->stop();
    CierraScanner();
    PanelAyudaEdicionVenta->hide();
    const int resultado = CobraOperacion(this);
    PanelAyudaEdicionVenta->show();
    AbreScanner();
    if (PreciosProgramadosActivos())
        TimerPreciosProgramados->start(60000);
    termina(resultado == 1);
}

// ----------------------------------------------------------------------------
// other sale commands

void TfrmVentas::mnuAgruparArticulosClick()
{
    gAgrupaArticulos = !gAgrupaArticulos;
    if (gAgrupaArticulos) {
        Accion("mnuAgruparArticulos")->setText(QStringLiteral("No agrupar artículos"));
        FijaPanel(0, QStringLiteral("Agrupación habilitada"));
    } else {
        Accion("mnuAgruparArticulos")->setText(QStringLiteral("Agrupar artículos"));
        FijaPanel(0, QString());
    }
}

void TfrmVentas::MnuModificaPrecioClick()
{
    data::DataSet& g = Grid();
    if (!g.IsEmpty() && !Campo(g, "Codigo").isEmpty()) {
        if (ModeloGridVentas)
            GridVentas->setCurrentIndex(
                ModeloGridVentas->index(g.RecNo() - 1, Columna(ModeloGridVentas, "Precio")));
        EnfocaGrid();
    } else if (g.RecordCount() > 1 || !g.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Seleccione primero el renglón a modificar"));
    }
}

void TfrmVentas::MnuModificaVendedorClick()
{
    CierraScanner();
    PideVendedor(CampoTipoMov("pide_vendedor") == QLatin1String("E"));
    AbreScanner();
    ActualizaEncabezado();
}

void TfrmVentas::MnuMuestraSeriesClick()
{
    data::DataSet& g = Grid();
    const QString llave = Campo(g, "Codigo");
    if (!llave.isEmpty()) {
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        bool hay = false;
        for (data::DataSet* s : {DMComun->DataGridSeriesDisponibles.get(),
                                 DMComun->DataGridSeriesAsignadas.get()})
            if (s && s->Active() && s->Locate("Articulo", llave))
                hay = true;
        if (hay) {
            CierraScanner();
            PideSeries(g.FieldByName("IdRenglonVenta").AsInteger(), llave, Campo(g, "Descripcion"),
                       Numero(g, "Cantidad"));
            AbreScanner();
        }
    }
    EnfocaSelectorOGrid();
}

void TfrmVentas::MnuRecuperaCotizacionClick()
{
    CierraScanner();
    BuscaCotizacion(gFolioCotizacionRecuperado);
    AbreScanner();
    RefrescaBuscaCliente();
    EnfocaGrid();
}

void TfrmVentas::mnuRecuperaVentasClick()
{
    CierraScanner();
    RecuperaVentas();
    AbreScanner();
    RefrescaBuscaCliente();
    EnfocaGrid();
}

void TfrmVentas::MnuVentaPendienteClick()
{
    QString texto;
    CierraScanner();
    const bool ok = BuscaVentaPendiente(texto, gVentaPendienteElegida);
    AbreScanner();
    if (ok) {
        cmbOperacion->setEditText(texto);
        IniciarOperacion = true;
        GridVentas->setFocus(Qt::OtherFocusReason);
    } else {
        gVentaPendienteElegida.clear();
        cmbOperacion->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmVentas::MnuBuscaClienteClick()
{
    CierraScanner();
    const bool ok = PideCliente(false, true, true);
    AbreScanner();
    if (ok)
        MuestraTipoCliente();
    ActualizaEncabezado();
}

void TfrmVentas::mnuConsultaClienteClick()
{
    const QString k = CampoTipoMov("tipo_de_operacion");
    const bool editable =
        (Grid().IsEmpty() || Numero(Venta(), "MaxTotalRegistrado") == 0) &&
        CampoTipoMov("tipo_movim") != QLatin1String("E") && k != QLatin1String("A") &&
        k != QLatin1String("O") && !Bloqueada();
    const QString numero = Campo(Venta(), "NombreCliente").isEmpty()
                               ? QString()
                               : QString::number(Venta().FieldByName("NumeroCliente").AsInteger());
    CierraScanner();
    const int credito = TieneDerecho(Cajero(), 27) ? 1 : 0;
    const bool ok = PideDatosCliente(false, editable, true, 0, numero, credito);
    AbreScanner();
    if (ok && editable) {
        data::DataSet& c = *DMComun->DataClientes;
        DMVenta->AsignaClienteVenta(c.FieldByName("numero_cliente").AsInteger(),
                                    c.FieldByName("grupo_pertenece").AsInteger(),
                                    Campo(c, "sucursal"), Campo(c, "nombre"), Campo(c, "rfc"),
                                    c.FieldByName("bonificacion").AsFloat());
        MuestraTipoCliente();
    }
}

void TfrmVentas::mnuMesaDeRegalosClick()
{
    CierraScanner();
    EditaListaRegalos(!cmbOperacion->isEnabled() && !GridEsSoloLectura());
    AbreScanner();
}

void TfrmVentas::mnuModificaRecetaClick()
{
    CierraScanner();
    PideDatosReceta(!GridEsSoloLectura(), false);
    AbreScanner();
}

void TfrmVentas::mnuMonederoConsultaSaldoClick()
{
    QString tarjeta;
    int idCliente = 0;
    double importe = 0, carga = 0;
    bool banda = false;
    if (!cmbOperacion->isEnabled() && !Grid().IsEmpty()) {
        tarjeta = Campo(Grid(), "IdMonedero");
        idCliente = Grid().FieldByName("IdClienteMonedero").AsInteger();
    }
    CierraScanner();
    PideDatosMonederoElectronico(QLatin1Char('?'), tarjeta, idCliente, 0, importe, carga, banda);
    AbreScanner();
}

void TfrmVentas::mnuAyudaClick()
{
    CierraScanner();
    MuestraPDF(gDirectorioPrograma);
    AbreScanner();
}

// ----------------------------------------------------------------------------
// kits, counter sales and service orders

void TfrmVentas::mnuEditaComponentesClick()
{
    CierraScanner();
    if (TieneDerecho(Cajero(), 49)) {
        if (!DMVenta->DataTaxVenta->Active())
            CargaImpuestos();
        EditaComponentes();
    }
    AbreScanner();
    EnfocaSelectorOGrid();
}

void TfrmVentas::MnuRecuperaventasmostradorClick()
{
    CierraScanner();
    RecuperaVentaMostrador(0, GridVentas);
    AbreScanner();
    ManejaEnter();
    RefrescaBuscaCliente();
    EnfocaGrid();
}

void TfrmVentas::MnuRecuperaOrdenesDeServicioClick()
{
    CierraScanner();
    RecuperaOrdenServicio(0, GridVentas);
    AbreScanner();
    RefrescaBuscaCliente();
    EnfocaGrid();
}
