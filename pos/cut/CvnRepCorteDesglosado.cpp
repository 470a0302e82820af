#include "pos/cut/CvnRepCorteDesglosado.h"

#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/cut/CvnCorteInterno.h"

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

report::Item Etiqueta(const QString& nombre, const QString& texto, double left, double top,
                      double width, bool negrita = false)
{
    report::Item i;
    i.name = nombre;
    i.text = texto;
    i.left = left;
    i.top = top;
    i.width = width;
    i.font.pointSize = 8;
    i.font.bold = negrita;
    return i;
}

report::Item Campo(const QString& campo, double left, double width, const QString& mascara = {},
                   report::Align align = report::Align::Left)
{
    report::Item i = Etiqueta(campo, {}, left, 0, width);
    i.kind = report::ItemKind::Field;
    i.field = campo;
    i.mask = mascara;
    i.align = align;
    return i;
}

QString Formato(const QVariant& valor, const QString& mascara)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    if (!mascara.isEmpty() && report::IsNumeric(valor))
        return FormateaNumero(mascara, valor.toDouble());
    return report::DefaultFormat(valor, mascara);
}

// The data of one row as the report reads it, with the row's position.
class Fuente : public report::DataSource {
public:
    explicit Fuente(data::DataSet& d) : d_(d) {}
    bool First() override
    {
        d_.First();
        return !d_.Eof();
    }
    bool Next() override
    {
        d_.Next();
        return !d_.Eof();
    }
    bool Eof() const override { return d_.Eof(); }
    QVariant Value(const QString& campo) const override
    {
        if (campo == QLatin1String("fila"))
            return d_.RecNo();
        return d_.FieldByName(campo).AsVariant();
    }
    bool HasField(const QString& campo) const override
    {
        return campo == QLatin1String("fila") || d_.FieldByName(campo).IsValid();
    }
    QStringList FieldNames() const override
    {
        QStringList r{QStringLiteral("fila")};
        for (int i = 0; i < d_.FieldCount(); ++i)
            r << d_.Fields(i).FieldName();
        return r;
    }

private:
    data::DataSet& d_;
};

} // namespace

QString TfrmRepCorteDesglosado::Cancelaciones(const QString& sucursal, int idMovimiento, double importe)
{
    QString texto;
    if (idMovimiento <= 0)
        return texto;
    const auto lista = [&](const QString& sql, const char* id, const QString& rotulo) {
        data::Query q(&corte::Conexion());
        QString error;
        // a failing look-up is said (once a report) and the row goes on
        // without its text
        if (!corte::Abre(q, data::dialect::DatePrefix(TipoBase()) + sql, error)) {
            MuestraAviso(avisoCancelaciones_, true, error);
            avisoCancelaciones_ = true;
            return;
        }
        if (q.IsEmpty())
            return;
        q.First();
        QString t = rotulo + Texto(q, "cod_movimiento") + QStringLiteral(" /");
        const QDateTime fecha = q.FieldByName("fecha_hora_corte").AsDateTime();
        for (; !q.Eof(); q.Next())
            t += QString::number(q.FieldByName(QLatin1String(id)).AsInteger()) +
                 QStringLiteral("-");
        t.chop(1);
        texto = t + QStringLiteral("  ") + FormateaFechaHora(QStringLiteral("dd/mm/yy"), fecha);
    };
    // ids repeat from branch to branch where one database holds them all
    // (the head office's): the cut's own branch names its movements
    const QString id = data::QuoteAsText(idMovimiento);
    const QString deSucursal = " and d.sucursal=" + data::QuoteTrimmed(sucursal);
    lista("select distinct d.id_movimiento, m.cod_movimiento, m.fecha_hora_corte from "
          "movimientos_detalle d, movimientos_maestro m where m.sucursal=d.sucursal and "
          "m.id_movimiento=d.id_movimiento and d.id_movim_cancela=" +
              id + deSucursal + " order by d.id_movimiento",
          "id_movimiento", QStringLiteral("Cancelado op: "));
    if (importe < 0)
        lista("select distinct d.id_movim_cancela, m.cod_movimiento, m.fecha_hora_corte from "
              "movimientos_detalle d, movimientos_maestro m where m.sucursal=d.sucursal and "
              "m.id_movimiento=d.id_movim_cancela and d.id_movimiento=" +
                  id + deSucursal + " and d.id_movim_cancela>0 order by d.id_movim_cancela",
              "id_movim_cancela", QStringLiteral("Canceló op: "));
    return texto;
}

void TfrmRepCorteDesglosado::Encabezado(const QString& cajero, const QString& sucursal, int folio,
                                        int caja, report::Band& titulo, double ancho)
{
    report::Item empresa = Etiqueta("QRLblEmpresa", gNombreEmpresa, 0, 0, ancho, true);
    empresa.align = report::Align::Center;
    empresa.font.pointSize = 12;
    empresa.height = 20;
    titulo.Add(empresa);
    if (!gImagenLogo.isNull()) {
        report::Item logo;
        logo.name = "QRImgLogoEmpresa";
        logo.kind = report::ItemKind::Image;
        logo.image = gImagenLogo;
        logo.width = 96;
        logo.height = 48;
        titulo.Add(logo);
    }
    report::Item nombre = Etiqueta("QRLblNombreReporte",
                                   QStringLiteral("Corte de Fin de Turno.   ") + gNombreSucursal, 0,
                                   24, ancho, true);
    nombre.align = report::Align::Center;
    titulo.Add(nombre);
    QString inicio, fin, nombreCajero, fondo;
    data::Query q(&corte::Conexion());
    QString error;
    if (!corte::Abre(q,
                     data::dialect::DatePrefix(TipoBase()) +
                         "select r.fecha_hora_fin_corte, r.fecha_hora_corte, r.fondo_inicio, "
                         "u.nombre from cortes_resumen r left join fun_usuarios u on "
                         "u.clave_usuario=r.cajero_corte where r.cajero_corte=" +
                         data::QuoteTrimmed(cajero) + " and r.folio_corte=" + data::QuoteAsText(folio) +
                         " and r.caja_corte=" + data::QuoteAsText(caja) +
                         " and r.sucursal=" + data::QuoteTrimmed(sucursal),
                     error)) {
        MuestraAviso(false, true, error);
    } else if (!q.IsEmpty()) {
        const QString f = QStringLiteral("dd mmm yyyy hh:mm");
        inicio = FormateaFechaHora(f, q.FieldByName("fecha_hora_corte").AsDateTime());
        fin = FormateaFechaHora(f, q.FieldByName("fecha_hora_fin_corte").AsDateTime());
        nombreCajero = Texto(q, "nombre");
        if (Texto(*DMComun->DataGenerales, "pedir_fondo_inicio") == QLatin1String("S"))
            fondo = QStringLiteral("Fondo inicial: ") +
                    FormateaNumero(gFormatoMoneda, q.FieldByName("fondo_inicio").AsFloat());
    }
    double top = 46;
    const auto linea = [&](const char* n, const QString& t) {
        titulo.Add(Etiqueta(QLatin1String(n), t, 0, top, ancho));
        top += 14;
    };
    linea("QRLblCorteInicio", QStringLiteral("Inicio Labores: ") + inicio);
    linea("QRLblCorteFin", QStringLiteral("Termino Labores: ") + fin);
    linea("QRLblCajero", QStringLiteral("Cajero: ") + cajero + QStringLiteral("  ") + nombreCajero);
    linea("QRLblFolio", QStringLiteral("Folio: ") + QString::number(folio));
    linea("QRLblCaja", QStringLiteral("Caja: ") + QString::number(caja));
    linea("QRLblFondoInicio", fondo);
    titulo.height = top + 6;
}

bool TfrmRepCorteDesglosado::Genera(const QString& cajero, const QString& sucursal, int folio,
                                    int caja)
{
    Documento = report::Document();
    TotalDevoluciones = 0;
    textos_.clear();
    avisoCancelaciones_ = false;
    data::Query q(&corte::Conexion());
    QString error;
    if (!corte::Abre(
            q,
            data::dialect::DatePrefix(TipoBase()) +
                "select p.descripcion as desc_formapago, cd.id_movimiento, cd.cod_movimiento, "
                "cd.importe_pago_pesos, cd.num_documento, cd.num_autorizacion, "
                "cd.numero_cliente from cortes_resumen r, cortes_detalle cd, pagos p, "
                "movimientos_tipos m where r.cajero_corte=cd.cajero_corte and "
                "r.folio_corte=cd.folio_corte and cd.sigla_pago=p.cod_pago and "
                "cd.cod_movimiento=m.codigo_movimiento and r.sucursal=cd.sucursal and "
                "r.cajero_corte=" +
                data::QuoteTrimmed(cajero) + " and r.folio_corte=" + data::QuoteAsText(folio) +
                " and r.caja_corte=" + data::QuoteAsText(caja) + " and r.sucursal=" +
                data::QuoteTrimmed(sucursal) + " order by p.descripcion, cd.id_movimiento",
            error)) {
        MuestraAviso(false, true, error);
        return false;
    }
    if (q.IsEmpty()) {
        MuestraAviso(false, false,
                     QStringLiteral("No existe información, para el corte seleccionado."));
        return false;
    }
    entradas_.clear();
    {
        data::Query t(&corte::Conexion());
        if (corte::Abre(t, "select codigo_movimiento from movimientos_tipos where tipo_movim='E'",
                        error))
            for (t.First(); !t.Eof(); t.Next())
                entradas_.insert(Texto(t, "codigo_movimiento"));
        else
            MuestraAviso(false, true, error);
    }
    for (q.First(); !q.Eof(); q.Next()) {
        const double importe = q.FieldByName("importe_pago_pesos").AsFloat();
        if (importe < 0 && entradas_.contains(Texto(q, "cod_movimiento")))
            TotalDevoluciones += importe;
        textos_.insert(q.RecNo(),
                       Cancelaciones(sucursal, q.FieldByName("id_movimiento").AsInteger(), importe));
    }
    TotalDevoluciones = redondeo::Redondea(TotalDevoluciones, redondeo::kCuatroDecimales);

    report::Report reporte;
    reporte.title = QStringLiteral("Reporte de corte desglosado");
    reporte.SetFormatter(Formato);
    const double ancho = reporte.page.ContentWidth();
    report::Band& titulo = reporte.AddBand(report::BandKind::Title, 0, "qrTitulo");
    Encabezado(cajero, sucursal, folio, caja, titulo, ancho);

    struct Columna {
        const char* titulo;
        double left, width;
    };
    const Columna columnas[] = {{"Forma de pago", 0, 90},
                                {"Número de documento", 90, 90},
                                {"No. Autoriza", 180, 60},
                                {"Cliente", 240, 50},
                                {"Id. Movimiento", 290, 75},
                                {"Tipo Movim.", 365, 60},
                                {"Importe", 425, 70},
                                {"Relación de documentos cancelados", 495, 225}};
    report::Band& encabezados = reporte.AddBand(report::BandKind::ColumnHeader, 28, "qrColumnas");
    for (const Columna& c : columnas) {
        report::Item t = Etiqueta({}, QString::fromUtf8(c.titulo), c.left, 0, c.width - 2, true);
        t.kind = report::ItemKind::Memo;
        encabezados.Add(t);
    }

    reporte.SetGroup(0, QStringLiteral("desc_formapago"));
    report::Band& grupo = reporte.AddBand(report::BandKind::GroupHeader, 16, "qrGrupo", 0);
    report::Item forma = Campo("desc_formapago", 0, 300);
    forma.font.bold = true;
    grupo.Add(forma);

    report::Band& detalle = reporte.AddBand(report::BandKind::Detail, 14, "qrDetalle");
    detalle.Add(Campo("num_documento", 90, 90, QStringLiteral("#0")));
    detalle.Add(Campo("num_autorizacion", 180, 60, QStringLiteral("#0")));
    detalle.Add(Campo("numero_cliente", 240, 50));
    detalle.Add(Campo("id_movimiento", 290, 75));
    detalle.Add(Campo("cod_movimiento", 365, 60));
    detalle.Add(Campo("importe_pago_pesos", 425, 70, QStringLiteral("###,###,##0.00"),
                      report::Align::Right));
    report::Item cancelado = Campo("QRCancelado", 495, 225);
    cancelado.expression = [this](const report::DataSource& d) {
        return QVariant(textos_.value(d.Value(QStringLiteral("fila")).toInt()));
    };
    detalle.Add(cancelado);

    report::Band& pie = reporte.AddBand(report::BandKind::GroupFooter, 18, "qrPieGrupo", 0);
    report::Item total = Campo("desc_formapago", 0, 300);
    total.expression = [](const report::DataSource& d) {
        return QVariant(QStringLiteral("Total ") + d.Value(QStringLiteral("desc_formapago")).toString());
    };
    total.font.bold = true;
    pie.Add(total);
    report::Item suma = Campo("importe_pago_pesos", 425, 70, QStringLiteral("###,###,##0.00"),
                              report::Align::Right);
    suma.name = QStringLiteral("SumaGrupo");
    suma.kind = report::ItemKind::Sum;
    pie.Add(suma);

    report::Band& resumen = reporte.AddBand(report::BandKind::Summary, 34, "qrResumen");
    resumen.Add(Etiqueta({}, QStringLiteral("TOTAL GENERAL"), 0, 0, 200, true));
    report::Item general = suma;
    general.name = QStringLiteral("SumaGeneral");
    resumen.Add(general);
    resumen.Add(Etiqueta({}, QStringLiteral("TOTAL DEVOLUCIONES"), 0, 16, 200, true));
    report::Item devoluciones =
        Etiqueta(QStringLiteral("QRDevoluciones"), FormateaNumero(gFormatoImporte, TotalDevoluciones),
                 425, 16, 70);
    devoluciones.align = report::Align::Right;
    resumen.Add(devoluciones);

    Fuente fuente(q);
    Documento = reporte.Run(fuente);
    Documento.title = reporte.title;
    return true;
}
