/*
 * Records a partial pickup of cash from the register, tender by tender. The base window handles
 * the grid and the total; here each amount is tied to its breakdown in DMVenta->DataEntregas and
 * checked against what the current cut still holds. On F3 the row is validated, ValidaRecoleccion
 * compares the amounts with cortes_detalle and asks for authorisation where they exceed it, and
 * RegistraOperacion then posts the movement. The breakdown lives as long as the modal run:
 * AlMostrar empties it at the start and ShowModal at the end.
 */
#include "pos/cut/CvnRecoleccion.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/devices/CvnPuertoSerie.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnDesglosaEntregas.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

QString Moneda(double valor)
{
    return FormateaNumero(gFormatoMoneda, valor).trimmed();
}

// Adds up one cut's rows, either the pickups (REC) or everything else. A blank sigla drops the
// tender filter. A query that fails is shown to the user and gives 0.
double SumaCorte(const QString& cajero, int folio, const QString& sigla,
                 const QDateTime& fechaHoraCorte, bool recolecciones)
{
    data::Query q(&corte::Conexion());
    QString sql = data::dialect::DatePrefix(TipoBase()) +
                  "select importe_pago_pesos, importe_pago_dolares, tipo_cambio from "
                  "cortes_detalle where sucursal=" +
                  data::QuoteTrimmed(gSucursal) + " and fecha_hora_corte=" + data::QuoteDateTimeOrZero(fechaHoraCorte) +
                  " and cajero_corte=" + data::QuoteTrimmed(cajero) + " and folio_corte=" +
                  data::QuoteAsText(folio) +
                  (recolecciones ? " and cod_movimiento='REC'" : " and cod_movimiento<>'REC'");
    if (!sigla.trimmed().isEmpty())
        sql += " and sigla_pago=" + data::QuoteTrimmed(sigla.left(3));
    QString error;
    double suma = 0;
    if (!corte::Abre(q, sql, error)) {
        MuestraAviso(false, true, error);
        return suma;
    }
    // The sum is in the tender's own currency, like the amount typed in the grid: 100 dollars at a
    // rate of 17.5 add 100, not 1750.
    for (q.First(); !q.Eof(); q.Next())
        suma += q.FieldByName("tipo_cambio").AsFloat() > 1
                    ? q.FieldByName("importe_pago_dolares").AsFloat()
                    : q.FieldByName("importe_pago_pesos").AsFloat();
    return suma;
}

} // namespace

double SumaRecoleccionesCorte(const QString& cajero, int folio, const QString& sigla,
                              const QDateTime& fechaHoraCorte)
{
    return SumaCorte(cajero, folio, sigla, fechaHoraCorte, true);
}

// Leaves the pickups out, so that ValidaRecoleccion can subtract them as a separate figure.
double SumaMovimientosCorte(const QString& cajero, int folio, const QString& sigla,
                            const QDateTime& fechaHoraCorte)
{
    return SumaCorte(cajero, folio, sigla, fechaHoraCorte, false);
}

TFrmRecoleccion::TFrmRecoleccion(QWidget* owner)
    : TFrmMovimientoCaja(owner, QStringLiteral("TotalRecoleccion"))
{
    setObjectName("FrmRecoleccion");
    setWindowTitle(QStringLiteral("Recolección parcial"));
    Grid->setObjectName(QStringLiteral("GridRecoleccion"));
    if (DMVenta && DMVenta->DataFormasPago) {
        Modelo = new data::DataSetModel(DMVenta->DataFormasPago.get(), this);
        // The amount must stay the third column, since the base selects it by index as kColImporte
        // (2).
        Modelo->SetColumns({{QStringLiteral("Sigla"), QStringLiteral("Sigla"), 5, {}, true},
                            {QStringLiteral("Descripcion"),
                             QStringLiteral("Forma de Pago a Recolectar"), 34, {}, true},
                            {QStringLiteral("CantPagada"), QStringLiteral("Importe"), 14,
                             QStringLiteral("#,##0.00")}});
        Modelo->SetReadOnly(false);
        Modelo->AttachView(Grid);
    }
    BtnDesglosa = new QPushButton(QStringLiteral("F6 &Desglosa "), this);
    BtnDesglosa->setObjectName(QStringLiteral("BtnDesglosa"));
    BtnDesglosa->setAutoDefault(false);
    // Finds the button row as the last item of the dialog's layout. Position 1 falls between the
    // total box and BtnTotal.
    if (auto* fila = BtnTotal->parentWidget()->layout()) {
        if (auto* caja = fila->itemAt(fila->count() - 1)->layout())
            static_cast<QHBoxLayout*>(caja)->insertWidget(1, BtnDesglosa);
    }
    // Tab along the bottom row as it shows: Desglosa before Total
    setTabOrder(Grid, BtnDesglosa);
    setTabOrder(BtnDesglosa, BtnTotal);
    MnuDesglosa = new QAction(QStringLiteral("Desglose entregas"), this);
    MnuDesglosa->setObjectName(QStringLiteral("MnuDesglosa"));
    MnuDesglosa->setShortcut(Qt::Key_F6);
    MnuDesglosa->setShortcutContext(Qt::WindowShortcut);
    PopupMenu->insertAction(MnuSalir, MnuDesglosa);
    // Needed for F6 to work while the menu is closed, as with F3 in the base.
    addAction(MnuDesglosa);
    connect(MnuDesglosa, &QAction::triggered, this, [this] { MnuDesglosaClick(); });
    connect(BtnDesglosa, &QPushButton::clicked, this, [this] { MnuDesglosaClick(); });
}

// The breakdown is emptied whether the pickup was posted or cancelled. The filter goes first,
// because DespuesDeValidar leaves it on for a single tender.
int TFrmRecoleccion::ShowModal()
{
    const int r = MuestraModal();
    if (DMVenta && DMVenta->DataEntregas) {
        DMVenta->DataEntregas->SetFiltered(false);
        DMVenta->DataEntregas->EmptyDataSet();
    }
    return r;
}

void TFrmRecoleccion::AlMostrar()
{
    Intento = 1;
    PreparaFormasPago(false);
    data::DataSet& entregas = *DMVenta->DataEntregas;
    if (!entregas.Active())
        entregas.CreateDataSet();
    entregas.SetFiltered(false);
    entregas.EmptyDataSet();
    // Kept from the moment of opening, so the audit entry for the pickup names that user even if
    // gUsuario changes meanwhile.
    usuario_ = gUsuario;
    // The drawer is opened only when the serial port form exists and the register gCaja is found;
    // its ticket printer's data are then read from DataCajas.
    if (frmPuertoSerie && DMComun->LocalizaCaja(gCaja, QString())) {
        const data::Query& caja = *DMComun->DataCajas;
        frmPuertoSerie->AbreCajon(caja.FieldByName("impresora_ticket").AsString(),
                                  caja.FieldByName("id_impresora_ticket").AsString());
    }
}

// Compares the row's amount with the sum of quantity by factor over the tender's breakdown. With 3
// x 100 and 2 x 50 the sum is 400: an amount of 400 keeps the breakdown, 350 sets its quantities
// to zero.
void TFrmRecoleccion::DespuesDeValidar(data::DataSet& fp)
{
    // a typed amount that differs from the tender's breakdown wins over it
    data::DataSet& e = *DMVenta->DataEntregas;
    if (!e.Active())
        return;
    const QString sigla = Texto(fp, "Sigla");
    // The sigla is captured by value because the predicate stays in the data set after this method
    // returns.
    e.SetFilterPredicate([sigla](const data::DataSet& d) {
        return d.FieldByName(QStringLiteral("SiglaPago")).AsString().trimmed() == sigla;
    });
    e.SetFiltered(true);
    double suma = 0;
    for (e.First(); !e.Eof(); e.Next())
        suma += e.FieldByName("Cantidad").AsFloat() * e.FieldByName("Factor").AsFloat();
    // A zero sum means there is no breakdown to discard. Rounding to two decimals keeps floating
    // point residue from counting as a difference.
    if (suma == 0 || RedondeaDecimales(2, suma - fp.FieldByName("CantPagada").AsFloat()) == 0)
        return;
    for (e.First(); !e.Eof(); e.Next()) {
        e.Edit();
        e.FieldByName("Cantidad").SetAsFloat(0);
        e.Post();
    }
}

// Looks for captured amounts in the cell being typed, then in the row being edited, then in the
// posted rows. With nothing captured the window is left without a question.
bool TFrmRecoleccion::DejaSinRegistrar()
{
    data::DataSet& fp = FP();
    bool captura = CeldaTecleada(Grid);
    if (!captura && fp.State() != data::DataSetState::Browse)
        captura = fp.FieldByName("CantPagada").AsFloat() != 0;
    if (!captura && fp.State() == data::DataSetState::Browse) {
        const int fila = fp.CurrentRow();
        for (fp.First(); !fp.Eof() && !captura; fp.Next())
            captura = fp.FieldByName("CantPagada").AsFloat() != 0;
        if (fila >= 0)
            fp.SetRecNo(fila + 1);
    }
    return !captura || PreguntaSN(0, QStringLiteral("Desea salir sin conservar la captura ?"), ui::Answer::No);
}

void TFrmRecoleccion::MnuDesglosaClick()
{
    ValidaRenglon();
    data::DataSet& fp = FP();
    if (fp.IsEmpty())
        return;
    int documentos = 0;
    double importe = 0;
    // The breakdown's total replaces the row's amount, so the two agree and the row rule will not
    // clear it later. When the breakdown is not accepted the row stays as it was.
    if (!DesglosaEntregas(Texto(fp, "Sigla"), Texto(fp, "Descripcion"), documentos, importe))
        return;
    fp.Edit();
    fp.FieldByName("DoctosEntregados").SetAsInteger(documentos);
    fp.FieldByName("CantPagada").SetAsFloat(importe);
    fp.Post();
    CalculaTotal();
}

// For each tender with an amount, what is available is what the cut took less what was already
// collected. With 5000 taken and 3000 collected, 2000 passes, while 2500 is audited, announced and
// needs authorisation. An authorised excess goes on to the next tender; a refused one ends the
// loop and gives false.
bool TFrmRecoleccion::ValidaRecoleccion()
{
    data::DataSet& fp = FP();
    const QString actual = fp.IsEmpty() ? QString() : Texto(fp, "Sigla");
    const QString cajero = Texto(*DMVenta->DataVenta, "Cajero");
    const int decimales = DMComun->DataGenerales->FieldByName("decimales").AsInteger();
    QString intento;
    QString examinada;
    bool rechazada = false;
    for (fp.First(); !fp.Eof() && !rechazada; fp.Next()) {
        const double cantidad = fp.FieldByName("CantPagada").AsFloat();
        if (cantidad <= 0)
            continue;
        const QString sigla = Texto(fp, "Sigla").left(3);
        examinada = sigla;
        // The absolute value makes the subtraction below hold whichever sign the pickups are
        // stored with.
        const double recolectado =
            std::abs(SumaRecoleccionesCorte(cajero, gFolioCorte, sigla, gFechaHoraCorte));
        const double tomado = SumaMovimientosCorte(cajero, gFolioCorte, sigla, gFechaHoraCorte);
        const double disponible =
            RedondeaDecimales(decimales, tomado) - RedondeaDecimales(decimales, recolectado);
        // Asking for exactly what is available passes; the rounding hides differences below a
        // cent.
        if (RedondeaDecimales(2, cantidad - disponible) <= 0)
            continue;
        intento = QStringLiteral("Intento No. ") + QString::number(Intento) +
                  QStringLiteral(" por ") + Moneda(cantidad);
        const QString aviso = QStringLiteral("No hay ") + Texto(fp, "Descripcion") +
                              QStringLiteral(" por ") + Moneda(cantidad);
        RegistraAuditoria(37, gUsuario, QStringLiteral("C"), intento);
        // Raised after its text was built, so the first excess is number 1. The count runs on
        // across tenders and repeated F3 presses until the window is opened anew.
        ++Intento;
        MuestraAviso(false, false, aviso);
        if (!PideAutorizacion(36))
            rechazada = true;
    }
    // The cursor ends on the last tender examined, which is the refused one after a refusal. If no
    // row had an amount it returns to where it was.
    const QString destino = examinada.isEmpty() ? actual : examinada;
    if (destino.isEmpty() || !fp.Locate(QStringLiteral("Sigla"), destino))
        fp.First();
    if (Modelo && !fp.IsEmpty())
        Grid->setCurrentIndex(Modelo->index(fp.CurrentRow(), kColImporte));
    if (!intento.isEmpty())
        MuestraAviso(false, false, intento);
    return !rechazada;
}

void TFrmRecoleccion::MnuTerminaClick()
{
    // Must come first: it posts the amount still being typed and writes TotalRecoleccion, which is
    // read below.
    if (!ValidaRenglon())
        return;
    if (ValidaRecoleccion()) {
        const double total = DMVenta->DataVenta->FieldByName("TotalRecoleccion").AsFloat();
        QString detalle = QStringLiteral("Recoleccion por ") + FormateaNumero(gFormatoMoneda, total);
        // written before the posting: it stays when the posting fails
        RegistraAuditoria(34, usuario_, QStringLiteral("C"), detalle);
        gImprimirTicketFactura = QStringLiteral("T");
        int folio = 0, idMovimiento = 0;
        // A failed posting leaves PuedeCerrar false, so TrataDeCerrar keeps the window and its
        // amounts for another try. The same happens when ValidaRecoleccion refuses.
        PuedeCerrar = RegistraOperacion(QStringLiteral("REC"), gUsuario, folio, total, 0,
                                        idMovimiento);
    }
    TrataDeCerrar();
}
