#include "pos/cut/CvnCortesCaja.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnDesglosaEntregas.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "pos/cut/CvnRejillaCaja.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnMonedaPago.h"

int gModoDeclaracion = 0;   // estado: proceso: the cut window's mode, set each time it opens

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

double Numero(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}

const data::Query& Corte()
{
    return *DMComun->DataCorteResumen;
}

void VaciaEntregas()
{
    data::DataSet& e = *DMVenta->DataEntregas;
    e.SetFiltered(false);
    if (!e.Active())
        e.CreateDataSet();
    e.EmptyDataSet();
}

} // namespace

bool MarcaCorteEnProceso()
{
    const data::Query& c = Corte();
    const QString proceso = Texto(c, "estatus_proceso");
    bool obstaculo = false;
    if (proceso == QLatin1String("VP"))
        obstaculo = !(PreguntaSN(0, QStringLiteral("Venta en proceso. Desea continuar"), ui::Answer::Yes) &&
                      PideAutorizacion(44));
    else if (proceso == QLatin1String("CP"))
        obstaculo = !(PreguntaSN(0, QStringLiteral("Corte en proceso. Desea continuar"), ui::Answer::Yes) &&
                      PideAutorizacion(44));
    if (obstaculo) {
        MuestraAviso(false, false,
                     proceso == QLatin1String("VP")
                         ? QStringLiteral("Venta en proceso. Finalice antes la venta en caja")
                         : QStringLiteral("Corte en proceso."));
        return false;
    }
    QString mensaje;
    if (!ActualizaCorteResumen(Texto(c, "cajero_corte"), c.FieldByName("folio_corte").AsInteger(),
                               c.FieldByName("fecha_hora_corte").AsDateTime(), QLatin1Char('A'),
                               QStringLiteral("CP"), c.FieldByName("caja_corte").AsInteger(), {},
                               mensaje)) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, true, mensaje);
        return false;
    }
    return true;
}

void SugiereEntregadoDocumentos(const QString& cajero, int folio, const QDateTime& fechaHoraCorte)
{
    data::Query d(&corte::Conexion());
    if (!corte::AbreDetalleCorte(d, cajero, folio, fechaHoraCorte))
        return;
    data::DataSet& fp = *DMVenta->DataFormasPago;
    for (d.First(); !d.Eof(); d.Next()) {
        const QString codigo = Texto(d, "cod_movimiento");
        if (codigo == QLatin1String("FOIA") || codigo == QLatin1String("FOIR"))
            continue;
        if (!fp.Locate(QStringLiteral("Sigla"), Texto(d, "sigla_pago")) ||
            Texto(fp, "PreguntaImporte") != QLatin1String("U"))
            continue;
        fp.Edit();
        if (!PagoEnPesos(Numero(fp, "TipoCambio")))
            fp.FieldByName("ImporteEntregadoDolares")
                .SetAsFloat(Numero(fp, "ImporteEntregadoDolares") +
                            Numero(d, "importe_pago_dolares"));
        else
            fp.FieldByName("ImporteEntregadoPesos")
                .SetAsFloat(Numero(fp, "ImporteEntregadoPesos") + Numero(d, "importe_pago_pesos"));
        fp.Post();
    }
    fp.First();
}

void DeclaraCorte(int modo)
{
    if (!MarcaCorteEnProceso())
        return;
    VaciaEntregas();
    if (frmPuertoSerie && DMComun->LocalizaCaja(gCaja, QString())) {
        const data::Query& caja = *DMComun->DataCajas;
        frmPuertoSerie->AbreCajon(caja.FieldByName("impresora_ticket").AsString(),
                                  caja.FieldByName("id_impresora_ticket").AsString());
    }
    gModoDeclaracion = modo;
    const data::Query& c = Corte();
    if (modo == 0 || modo == 1)
        SugiereEntregadoDocumentos(Texto(c, "cajero_corte"),
                                   c.FieldByName("folio_corte").AsInteger(),
                                   c.FieldByName("fecha_hora_corte").AsDateTime());
    {
        TFrmCortesCaja forma(ui::Parent());
        ui::RunModal(forma);
    }
    VaciaEntregas();
}

// ----------------------------------------------------------------------------
// the declaration window

TFrmCortesCaja::TFrmCortesCaja(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmCortesCaja"));
    setWindowTitle(QStringLiteral("Declaración de Corte de Fin de Turno"));
    resize(760, 460);
    const data::Query& c = Corte();
    sucursal_ = Texto(c, "sucursal");
    cajero_ = Texto(c, "cajero_corte");
    nombre_ = Texto(c, "nombre_cajero");
    folio_ = c.FieldByName("folio_corte").AsInteger();
    caja_ = c.FieldByName("caja_corte").AsInteger();
    inicio_ = c.FieldByName("fecha_hora_corte").AsDateTime();

    auto* raiz = new QVBoxLayout(this);
    lblFondoInicio = new QLabel(
        QStringLiteral("Recuerde NO incluir el Fondo de Inicio en la entrega de Efectivo"), this);
    lblFondoInicio->setObjectName(QStringLiteral("lblFondoInicio"));
    raiz->addWidget(lblFondoInicio);
    GridPagos = new QTableView(this);
    GridPagos->setObjectName(QStringLiteral("GridPagos"));
    GridPagos->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPagos->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    GridPagos->installEventFilter(this);
    GridPagos->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(GridPagos, 1);
    Modelo = new data::DataSetModel(DMVenta->DataFormasPago.get(), this);
    Modelo->SetColumns(
        {{QStringLiteral("Sigla"), QStringLiteral("Sigla"), 5, {}, true},
         {QStringLiteral("Descripcion"), QStringLiteral("Forma de Pago a Entregar"), 30, {}, true},
         {QStringLiteral("ImporteEntregadoPesos"), QStringLiteral("Importe Pesos"), 14,
          QStringLiteral("#,##0.00")},
         {QStringLiteral("ImporteEntregadoDolares"), QStringLiteral("Importe Dolares"), 14,
          QStringLiteral("#,##0.00")}});
    Modelo->SetReadOnly(false);
    Modelo->AttachView(GridPagos);
    // Enter and the moving keys end the amount being typed and reach the grid
    auto* delegado = new TDelegadoTeclas(GridPagos);
    // an amount left by a click on another tender is checked as a key checks it
    delegado->RevisaAlSalir(
        [this](const QModelIndex& celda, const QVariant& antes) { return ValidaRenglonDejado(celda, antes); });
    GridPagos->setItemDelegate(delegado);

    auto* abajo = new QHBoxLayout;
    const auto caja = [&](const QString& titulo, const char* nombre) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QHBoxLayout(g);
        auto* etiqueta = new QLabel(g);
        etiqueta->setObjectName(QLatin1String(nombre));
        etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->addWidget(etiqueta);
        abajo->addWidget(g, 1);
        return etiqueta;
    };
    DBTotalPesos = caja(QStringLiteral("Total Pesos"), "DBTotalPesos");
    DBTotalDolares = caja(QStringLiteral("Total Dolares"), "DBTotalDolares");
    const auto boton = [&](const QString& texto, const char* nombre) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setAutoDefault(false);
        abajo->addWidget(b);
        return b;
    };
    BtnSalir = boton(QStringLiteral("Esc Salir"), "BtnSalir");
    BtnDesglosa = boton(QStringLiteral("F6 Desglosa"), "BtnDesglosa");
    BtnTotal = boton(QStringLiteral("F3 Total"), "BtnTotal");
    raiz->addLayout(abajo);

    PopupMenu = new QMenu(this);
    MnuFinaliza = PopupMenu->addAction(QStringLiteral("Finaliza Corte"));
    MnuFinaliza->setShortcut(Qt::Key_F3);
    MnuDesglosa = PopupMenu->addAction(QStringLiteral("Desglosa Captura"));
    MnuDesglosa->setShortcut(Qt::Key_F6);
    MnuCalculadora = PopupMenu->addAction(QStringLiteral("Calculadora"));
    MnuCalculadora->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    for (QAction* a : {MnuFinaliza, MnuDesglosa, MnuCalculadora}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(MnuFinaliza, &QAction::triggered, this, [this] { MnuFinalizaCortesClick(); });
    connect(MnuDesglosa, &QAction::triggered, this, [this] { MnuDesglosaClick(); });
    connect(MnuCalculadora, &QAction::triggered, this, [] { AbreCalculadora(); });
    connect(BtnTotal, &QPushButton::clicked, this, [this] { MnuFinalizaCortesClick(); });
    connect(BtnDesglosa, &QPushButton::clicked, this, [this] { MnuDesglosaClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { MnuSalirClick(); });
    connect(GridPagos, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu->popup(GridPagos->viewport()->mapToGlobal(p));
    });
    connect(GridPagos, &QTableView::clicked, this, [this] { CalculaTotales(); });
}

TFrmCortesCaja::~TFrmCortesCaja() = default;

data::DataSet& TFrmCortesCaja::FP() const
{
    return *DMVenta->DataFormasPago;
}

void TFrmCortesCaja::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (mostrado_)
        return;
    mostrado_ = true;
    setWindowTitle((gModoDeclaracion == 1 ? QStringLiteral("Arqueo de Caja ")
                                          : QStringLiteral("Corte de fin de turno de  ")) +
                   nombre_ + QStringLiteral(" ") +
                   FormateaFechaHora(QStringLiteral("dd mmm yyyy"), inicio_) +
                   QStringLiteral("   Folio ") + QString::number(folio_));
    lblFondoInicio->setVisible(
        Texto(*DMComun->DataGenerales, "pedir_fondo_inicio") == QLatin1String("S"));
    CalculaTotales();
    FP().First();
    GridPagos->setCurrentIndex(Modelo->index(0, kColPesos));
    GridPagos->setFocus(Qt::OtherFocusReason);
}

void TFrmCortesCaja::CalculaTotales()
{
    data::DataSet& fp = FP();
    const int fila = fp.CurrentRow();
    double pesos = 0, dolares = 0;
    for (fp.First(); !fp.Eof(); fp.Next()) {
        pesos += Numero(fp, "ImporteEntregadoPesos");
        dolares += Numero(fp, "ImporteEntregadoDolares");
    }
    if (fila >= 0)
        fp.SetRecNo(fila + 1);
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("TotalDeclaraCortePesos").SetAsFloat(pesos);
    v.FieldByName("TotalDeclaraCorteDolares").SetAsFloat(dolares);
    v.Post();
    DBTotalPesos->setText(FormateaNumero(QStringLiteral("$#,##0.00"), pesos));
    DBTotalDolares->setText(FormateaNumero(QStringLiteral("$#,##0.00"), dolares));
}

bool TFrmCortesCaja::ValidaRenglon()
{
    if (!TomaCeldaEnEdicion(GridPagos, focusWidget()))
        return false;
    data::DataSet& fp = FP();
    if (fp.State() != data::DataSetState::Edit && fp.State() != data::DataSetState::Insert) {
        CalculaTotales();
        return true;
    }
    return RevisaRenglon([&fp](const char* campo) {
        const QVariant v = fp.FieldByName(QLatin1String(campo)).OldValue();
        return v.isValid() ? v : QVariant(0);
    });
}

bool TFrmCortesCaja::ValidaRenglonDejado(const QModelIndex& celda, const QVariant& antes)
{
    data::DataSet& fp = FP();
    if (celda.row() == fp.CurrentRow())
        return ValidaRenglon();
    if (celda.row() < 0 || celda.row() >= fp.RecordCount())
        return true;
    // the row was posted by the move: what the cell held when its typing
    // began is its previous value, the other amounts are as they are
    const auto destino = fp.GetBookmark();
    fp.SetRecNo(celda.row() + 1);
    const QString editado = fp.Fields(Modelo->FieldIndex(celda.column())).FieldName();
    bool ok = true;
    if (fp.Edit())
        ok = RevisaRenglon([&](const char* campo) {
            if (editado.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)   // mayúsculas: nombre de campo
                return antes.isValid() ? antes : QVariant(0);
            return fp.FieldByName(QLatin1String(campo)).AsVariant();
        });
    if (fp.BookmarkValid(destino))
        fp.GotoBookmark(destino);
    return ok;
}

bool TFrmCortesCaja::RevisaRenglon(const std::function<QVariant(const char*)>& previo)
{
    data::DataSet& fp = FP();
    const QVariant doctos = previo("DoctosEntregados");
    const QVariant pesos = previo("ImporteEntregadoPesos");
    const QVariant dolares = previo("ImporteEntregadoDolares");
    const QString pregunta = Texto(fp, "PreguntaImporte");
    bool aviso = false;
    if (Texto(fp, "PreguntaDoctos") != QLatin1String("S"))
        fp.FieldByName("DoctosEntregados").SetAsVariant(doctos);
    if (pregunta == QLatin1String("S") || pregunta == QLatin1String("U")) {
        // a tender of no foreign currency (rate 1, or none stored) holds pesos only
        if (PagoEnPesos(Numero(fp, "TipoCambio"))) {
            if (Numero(fp, "ImporteEntregadoDolares") != 0)
                fp.FieldByName("ImporteEntregadoDolares").SetAsVariant(dolares);
        } else if (Numero(fp, "ImporteEntregadoPesos") != 0) {
            fp.FieldByName("ImporteEntregadoPesos").SetAsVariant(pesos);
        }
    } else if (Numero(fp, "ImporteEntregadoPesos") != 0 ||
               Numero(fp, "ImporteEntregadoDolares") != 0) {
        fp.FieldByName("ImporteEntregadoPesos").SetAsVariant(pesos);
        fp.FieldByName("ImporteEntregadoDolares").SetAsVariant(dolares);
        aviso = true;
    }
    if (!fp.Post())
        fp.Cancel();
    if (aviso)
        MuestraAviso(false, false,
                     QStringLiteral("Pago programado para no pedir importe de documentos"));
    CalculaTotales();
    return true;
}

void TFrmCortesCaja::MnuDesglosaClick()
{
    if (!ValidaRenglon())
        return;
    data::DataSet& fp = FP();
    if (fp.IsEmpty())
        return;
    const QString pregunta = Texto(fp, "PreguntaImporte");
    if (pregunta != QLatin1String("S") && pregunta != QLatin1String("U")) {
        MuestraAviso(false, false,
                     QStringLiteral("Pago programado para no pedir importe de documentos"));
        return;
    }
    int documentos = 0;
    double total = 0;
    if (!DesglosaEntregas(Texto(fp, "Sigla"), Texto(fp, "Descripcion"), documentos, total))
        return;
    fp.Edit();
    fp.FieldByName(!PagoEnPesos(Numero(fp, "TipoCambio")) ? "ImporteEntregadoDolares"
                                                           : "ImporteEntregadoPesos")
        .SetAsFloat(total);
    fp.Post();
    CalculaTotales();
}

void TFrmCortesCaja::LiberaCorte()
{
    QString mensaje;
    if (!ActualizaCorteResumen(cajero_, folio_, inicio_, QLatin1Char('A'), QString(), caja_, {},
                               mensaje) &&
        !mensaje.isEmpty())
        MuestraAviso(false, true, mensaje);
}

void TFrmCortesCaja::Cierra(int resultado)
{
    puedeCerrar_ = true;
    done(resultado);
}

void TFrmCortesCaja::MnuFinalizaCortesClick()
{
    if (!ValidaRenglon())
        return;
    // No keeps the window, and a count keeps its cut in process until the
    // window goes (it is released there)
    if (!PreguntaSN(0, QStringLiteral("Estan los datos correctos ?"), ui::Answer::Yes))
        return;
    const bool guardado = GuardaCorte(cajero_, folio_, gModoDeclaracion, inicio_);
    if (guardado)
        ImprimeCorte(sucursal_, sucursal_, cajero_, false, gModoDeclaracion, folio_, inicio_,
                     inicio_);
    if (gModoDeclaracion == 1 || !guardado)
        LiberaCorte();
    Cierra(guardado ? kResultadoModalOk : kResultadoModalCancelado);
}

void TFrmCortesCaja::MnuSalirClick()
{
    const data::DataSet& v = *DMVenta->DataVenta;
    if ((Numero(v, "TotalDeclaraCortePesos") != 0 || Numero(v, "TotalDeclaraCorteDolares") != 0) &&
        !PreguntaSN(0, QStringLiteral("Desea salir sin conservar la captura ?"), ui::Answer::No))
        return;
    if (gModoDeclaracion == 0 || gModoDeclaracion == 1)
        LiberaCorte();
    Cierra(kResultadoModalCancelado);
}

void TFrmCortesCaja::closeEvent(QCloseEvent* evento)
{
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

// Every way out passes here (Esc, a save, a failed one): the amounts typed
// and the amounts to deliver go with the window, or the next declaration
// would start from them.
void TFrmCortesCaja::done(int resultado)
{
    DMVenta->LimpiaFormasPago();
    QDialog::done(resultado);
}

void TFrmCortesCaja::reject()
{
    if (puedeCerrar_) {
        QDialog::reject();
        return;
    }
    MnuSalirClick();
}

bool TFrmCortesCaja::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != GridPagos || evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (TeclaFijaRejilla(tecla, [this] { MnuSalirClick(); }))
        return true;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (!TeclaDejaRenglon(tecla))
        return false;
    if (!ValidaRenglon())
        return true;   // a refused cell opens again on what was typed
    data::DataSet& fp = FP();
    if ((enter || tecla == Qt::Key_Down || tecla == Qt::Key_Tab) &&
        fp.RecNo() >= fp.RecordCount())
        return true;
    if (enter) {
        // on to the next tender's amount: dollars for a foreign one, else pesos
        const int fila = GridPagos->currentIndex().isValid() ? GridPagos->currentIndex().row()
                                                             : fp.CurrentRow();
        if (fila + 1 >= Modelo->rowCount())
            return true;
        fp.SetRecNo(fila + 2);
        const int columna = PagoEnPesos(Numero(fp, "TipoCambio")) ? kColPesos : kColPesos + 1;
        GridPagos->setCurrentIndex(Modelo->index(fila + 1, columna));
        return true;
    }
    return false;
}
