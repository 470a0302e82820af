/*
 * Sums sales by hour of day and weekday in memory, writes the sums to a work table and prints from
 * that table. TablaVentasHoraDiaSemana gives the report frame one static description whose
 * callbacks do the work. Prepara has to run before ArmaSentencia: it reads the sales, fills the
 * grid, writes the table and leaves the sales' FROM and WHERE in the form's desdeVentas property,
 * which ArmaSentencia hands back beside its select. The radio group rdgImporte, found by its
 * object name, decides both the SQL amount and the title of the amount columns.
 */
#include "reports/CvnRepVentasHoraDiaSemana.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

namespace reportes {

// The hour is padded to two digits, so 8:05 gives "08:00 a 08:59" and the text order of the bands
// is also their order in time; the map and the order by horario rely on that. The longest text has
// 13 characters, the width of the horario column.
QString BandaHoraria(const QTime& hora)
{
    const QString h = QStringLiteral("%1").arg(hora.hour(), 2, 10, QLatin1Char('0'));
    if (hora.hour() <= 22)
        return h + ":00 a " + h + ":59";
    return QStringLiteral("23:00 23:59");
}

} // namespace reportes

namespace {

using report::Align;

TGrupoRadio* Importe(const TfrmRepBase& f)
{
    return f.findChild<TGrupoRadio*>("rdgImporte");
}

QString Columna(int n)
{
    return QStringLiteral("fp%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The order of the three items matters: ColumnaImporte and the titles in campoEncabezado go by the
// index, 0 for Total, 1 for Bruto and 2 for Neto.
void Controles(TfrmRepBase&, QBoxLayout& pagina)
{
    auto* importe = new TGrupoRadio;
    importe->setTitle("Mostrar Importe");
    importe->setObjectName("rdgImporte");
    importe->FijaItems({"Total", "Bruto", "Neto"});
    importe->FijaItemIndex(0);
    pagina.addWidget(importe);
}

// No "Todos" of the branches: the range is always applied.
void AlMostrar(TfrmRepBase& f)
{
    f.cbxTodosSucursal->setChecked(false);
    f.cbxTodosSucursal->hide();
}

// Index 1 sums total_neto as stored, 2 takes the net tax terms off it, and any other index, -1 for
// no choice included, adds the discounts and the total tax terms. The two spellings differ only in
// their blanks. Rounding is done per row of the statement, so Prepara adds up amounts already in
// cents.
QString ColumnaImporte(int opcion)
{
    const auto impuestos = reportes::TerminosImpuesto();
    const data::Kind k = TipoBase();
    if (opcion == 1)
        return data::dialect::Pick(k, "round (SUM(total_neto ),2) as importe ",
                                   "round(SUM(total_neto ),2) as importe ");
    if (opcion == 2)
        return data::dialect::Pick(k, "round (SUM(total_neto - ", "round(SUM(total_neto - ") +
               impuestos.neto + " ),2) as importe ";
    return data::dialect::Pick(k, "round (SUM (total_neto + valor_descuentos + ",
                               "round(SUM(total_neto + valor_descuentos + ") +
           impuestos.total + "),2) as importe ";
}

// The sales statement; desdeDonde its FROM and WHERE part.
QString SentenciaVentas(TfrmRepBase& f, QString& desdeDonde)
{
    const data::Kind k = TipoBase();
    desdeDonde = " FROM movimientos_maestro m,movimientos_detalle d,articulos_maestro a WHERE "
                 "d.id_movimiento=m.id_movimiento AND m.sucursal = d.sucursal AND "
                 "d.codigo_articulo= a.cod_articulo AND es_un_componente = " +
                 data::Quote("N");
    if (DMComun && DMComun->EsPerfil002())
        desdeDonde += " AND a.tipo_articulo <> " + data::Quote("C");
    desdeDonde += " AND m.sucursal >= " + data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalIni)) +
                  " AND m.sucursal <= " + data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalFin)) +
                  f.Valores(" AND fecha_hora_movim >= :dia_desde AND fecha_hora_movim < :dia_hasta");
    if (f.Bandera("tipos"))
        desdeDonde += f.Valores(" AND  m.cod_movimiento IN ( :tipos)");
    // Gives one row per distinct moment; hour and weekday are worked out in Prepara. The
    // quantity's sign is turned, so a stored -3 counts as 3 units and a stored 1 takes one off.
    return data::dialect::DatePrefix(k) + "SELECT fecha_hora_movim, " +
           data::dialect::Pick(k, "SUM (cantidad*-1) as cantidad, ",
                               "SUM(cantidad*-1) as cantidad, ") +
           ColumnaImporte(Importe(f)->ItemIndex()) + desdeDonde + " GROUP BY fecha_hora_movim " +
           " ORDER BY fecha_hora_movim";
}

// Shows and logs the error of a step that stopped the run.
void Falla(const QString& error)
{
    ui::Message(error);
    EscribeBitacora(error);
}

// The work table holds at most one row per band; it is written whole in
// one transaction or not at all.
bool LlenaTablaTrabajo(const QString& tabla, const reportes::TCeldasHorario& celdas)
{
    QString error;
    // The old table goes first, or the create below would meet the one left by an earlier run.
    if (!DMCorvanta || !DMCorvanta->BorraTabla(tabla))
        return false;
    QString columnas;
    for (int n = 1; n <= 14; ++n)
        columnas += ", " + Columna(n) + " double precision NOT NULL DEFAULT 0";
    if (!DMComun->EjecutaSQL(true, true,
                             "CREATE TABLE " + tabla + " (horario varchar(13) NOT NULL DEFAULT ''" +
                                 columnas + ", PRIMARY KEY (horario))",
                             error))
        return false;
    // The transaction covers the inserts alone; the table is already created by now. With no cells
    // it is confirmed empty and the report has no lines.
    movimientos::Transaccion transaccion(*DMComun->Conexion0());
    if (!transaccion.Inicia(error)) {
        Falla(error);
        return false;
    }
    QStringList nombres{"horario"};
    for (int n = 1; n <= 14; ++n)
        nombres << Columna(n);
    for (auto it = celdas.begin(); it != celdas.end(); ++it) {
        QStringList valores{data::Quote(it.key())};
        for (double v : *it)
            valores << data::Quote(v);
        // shown once undone: the table stays locked while it is open
        if (!DMComun->EjecutaSQL(false, true,
                                 "insert into " + tabla + " (" + nombres.join(',') + ") values (" +
                                     valores.join(',') + ")",
                                 error)) {
            transaccion.Deshace();
            ui::Message(error);
            return false;
        }
    }
    if (!transaccion.Confirma(error)) {
        Falla(error);
        return false;
    }
    return true;
}

bool Prepara(TfrmRepBase& f)
{
    if (!DMComun)
        return false;
    QString desdeDonde, error;
    const QString sql = SentenciaVentas(f, desdeDonde);
    f.UltimaSentencia = sql;
    // Kept for ArmaSentencia: the names listed in faltantes, fecha_hora_movim and m.sucursal,
    // exist in the sales tables and not in the work table.
    f.setProperty("desdeVentas", desdeDonde);
    data::Query& q = *f.qryMOvimientos;
    if (!DMComun->AbreConsulta(true, true, q, sql, error))
        return false;
    if (q.IsEmpty()) {
        ui::Message("No hay ventas para los datos seleccionados");
        return false;
    }
    // the cells by hour first: a band's text made for every moment read
    // costs more than the sums
    std::array<std::array<double, 14>, 24> horas{};
    std::array<QTime, 24> vistas{};
    const data::Field& momento = q.FieldByName("fecha_hora_movim");
    const data::Field& cantidad = q.FieldByName("cantidad");
    const data::Field& importe = q.FieldByName("importe");
    for (q.First(); !q.Eof(); q.Next()) {
        const QDateTime m = momento.AsDateTime();
        const int hora = m.time().hour();
        // QTime::hour gives -1 for an invalid time; such a row is passed over, as it would index
        // before the start of the grid.
        if (hora < 0)
            continue;
        const int dia = m.date().dayOfWeek();   // 1 Monday .. 7 Sunday
        // Each weekday takes two neighbouring cells, units first: Wednesday, day 3, adds to cells
        // 4 and 5, printed as fp05 and fp06, and Sunday to 12 and 13.
        horas[hora][2 * (dia - 1)] += cantidad.AsFloat();
        horas[hora][2 * (dia - 1) + 1] += importe.AsFloat();
        vistas[hora] = m.time();
    }
    q.Close();
    reportes::TCeldasHorario celdas;
    // A valid time in vistas marks an hour that had rows. An hour without them gets no line, while
    // one whose sales cancel out to zero still does.
    for (int hora = 0; hora < 24; ++hora)
        if (vistas[hora].isValid())
            celdas.insert(reportes::BandaHoraria(vistas[hora]), horas[hora]);
    return LlenaTablaTrabajo(f.TablaTrabajo("tmp_reporte_diasemana_"), celdas);
}

QString ArmaSentencia(TfrmRepBase& f, QString& desdeDonde)
{
    desdeDonde = f.property("desdeVentas").toString();
    return "select * from " + f.TablaTrabajo("tmp_reporte_diasemana_") + " order by horario";
}

QList<reportes::TColumna> Columnas()
{
    QList<reportes::TColumna> c{{.campo = "horario", .titulo = "Horarios", .left = 0, .ancho = 80}};
    for (int n = 1; n <= 14; ++n) {
        const bool unidades = n % 2 == 1;
        // A weekday takes 125: Monday's units start at 85, its amount at 135 and Tuesday's units
        // at 210. The amount ends at 135 + 73 = 208, two short of the next day.
        const double left = 85 + ((n - 1) / 2) * 125 + (unidades ? 0 : 50);
        // units print whole, or with three decimals when they have a fraction
        c << reportes::TColumna{.campo = Columna(n), .titulo = unidades ? "Unidades" : "{importe}",
                                .left = left, .ancho = unidades ? 48.0 : 73.0,
                                .mascara = "##,###,##0.00", .alinea = Align::Right,
                                .sumaTotal = "##,###,##0.00", .mascaraCantidad = unidades};
    }
    return c;
}

QList<reportes::TTituloSuperior> Dias()
{
    QList<reportes::TTituloSuperior> t;
    const char* const dias[] = {"L U N E S", "M A R T E S", "M I E R C O L E S", "J U E V E S",
                                "V I E R N E S", "S A B A D O", "D O M I N G O"};
    // Same start of 85 and step of 125 as in Columnas, so each name stands over its own pair; the
    // two must change together.
    for (int d = 0; d < 7; ++d)
        t << reportes::TTituloSuperior{dias[d], 85.0 + d * 125, 121};
    return t;
}

} // namespace

const reportes::TTablaReporte& TablaVentasHoraDiaSemana()
{
    using namespace reportes;
    // Built at the first call and kept from then on, so it can hold nothing that depends on the
    // user's choices; those come in through the callbacks and the texts in braces.
    static const TTablaReporte tabla{
        .ventana = "Reporte de ventas",
        .titulo = "Reporte de ventas por hora y dia de la semana",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .periodo = TPeriodo::DiasCompletos,
        .faltantes = {"fecha_hora_movim", "m.sucursal sucursal"},
        // whole calendar days, as the statement reads them
        .encabezado = {{"QRLblPeriodo",
                        "Del {fecha_ini:dd mmm yyyy} 00:00 al {fecha_fin:dd mmm yyyy} 23:59"},
                       {"QRLblSucursal", "{sucursal_rango}"},
                       {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"}},
        .titulosSuperiores = Dias(),
        .columnas = Columnas(),
        .puntos = 7,
        .titulosPartidos = false,
        .resumen = {.texto = "Totales", .ancho = 80, .alto = 20, .topFaltantes = 22},
        .alMostrar = AlMostrar,
        .prepara = Prepara,
        .armaSentencia = ArmaSentencia,
        .controles = Controles,
        .campoEncabezado =
            [](TfrmRepBase& f, const QString& campo, QString& texto) {
                // the amount columns' title names the amount chosen
                if (campo == QLatin1String("importe")) {
                    static const char* const titulos[] = {"IMP. TOTAL", "IMP. BRUTO", "IMP. NETO"};
                    // The index is held between 0 and 2, so with no choice the title is IMP.
                    // TOTAL, in step with the amount ColumnaImporte falls back on.
                    texto = QString::fromLatin1(titulos[qBound(0, Importe(f)->ItemIndex(), 2)]);
                    return true;
                }
                if (campo != QLatin1String("sucursal_rango"))
                    return false;
                const QString ini = QuitaEspacios(f.cmbSucursalIni->currentText());
                const QString fin = QuitaEspacios(f.cmbSucursalFin->currentText());
                texto = ini == fin ? "Sucursal: " + ini : "Sucursales: " + ini + " a " + fin;
                return true;
            },
    };
    return tabla;
}
