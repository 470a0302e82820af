#include "reports/CvnPiezasUtilidad.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnRedondeo.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/report/Report.h"

namespace reportes {

QString TituloUtilidad(int calculo)
{
    return calculo == 1 ? QStringLiteral("%Uti P/C") : QStringLiteral("%Uti P-C");
}

double PorcentajeUtilidad(int calculo, double neto, double costo)
{
    if (calculo == 1)
        return costo != 0 ? (neto / costo - 1) * 100 : 0;
    return neto != 0 ? (neto - costo) * 100 / neto : 0;
}

double RedondeaPar(double valor)
{
    return redondeo::Redondea(valor, redondeo::kCentavosPar);
}

double Participacion(double parte, double total)
{
    return total != 0 ? RedondeaPar(std::abs(parte) * 100 / total) : 0;
}

QString SinBlancoAgregados(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("\\b(SUM|MAX|MIN|COUNT|round) \\("),
                                       QRegularExpression::CaseInsensitiveOption);   // mayúsculas: palabras de SQL
    QString r = sql;
    return r.replace(re, QStringLiteral("\\1("));
}

QString PorTipo(data::Kind tipo, const QString& sqlServer)
{
    return data::dialect::Pick(tipo, sqlServer, SinBlancoAgregados(sqlServer));
}

QString UneImpuestoCosto()
{
    return QStringLiteral(" LEFT JOIN impuestos im ON md.codigo_iva = im.cod_impuesto ");
}

QString DivisorCosto(data::Kind tipo)
{
    return " / (1 + " + data::dialect::IsNull(tipo) + "(im.porcentaje,0) / 100)";
}

QString TextoClaveFecha(const QString& clave, bool nombreCompleto)
{
    const QString t = clave.trimmed();
    const bool dia = t.size() == 8;
    const int mes = t.mid(4, 2).toInt();
    if (mes < 1 || mes > 12)
        return dia ? t.mid(6, 2) + "/" + t.mid(4, 2) + "/" + t.left(4) : t;
    const QString nombre = QString::fromUtf8(nombreCompleto ? gNombresMes[mes - 1]
                                                            : gAbreviaturasMes[mes - 1]);
    return (dia ? t.mid(6, 2) + " " : QString()) + nombre + " " + t.left(4);
}

namespace {

void Encadena(report::Band& banda, report::BeforePrint despues)
{
    banda.beforePrint = [antes = banda.beforePrint, despues](report::PrintContext& c) {
        if (antes)
            antes(c);
        despues(c);
    };
}

// The sums of a band's level: "Grupo0_", "Grupo1_" or "Suma_".
QString PrefijoSumas(const report::Band& b)
{
    return b.kind == report::BandKind::Summary ? QStringLiteral("Suma_")
                                               : "Grupo" + QString::number(b.groupLevel) + "_";
}

} // namespace

void AgregaPorcentajeUtilidad(report::Report& r, int calculo, double left, double ancho,
                              const QString& mascara)
{
    report::Item i;
    i.name = QStringLiteral("QRPorcentajeUtilidad");
    i.kind = report::ItemKind::Field;
    i.left = left;
    i.width = ancho;
    i.mask = mascara;
    i.align = report::Align::Right;
    for (const auto& b : r.Bands()) {
        if (b->kind == report::BandKind::Detail) {
            i.expression = [calculo](const report::DataSource& d) {
                return QVariant(PorcentajeUtilidad(calculo, d.Value("total_neto_sin_impuestos").toDouble(),
                                                   d.Value("costo").toDouble()));
            };
            b->Add(i);
        } else if (b->kind == report::BandKind::GroupFooter || b->kind == report::BandKind::Summary) {
            i.expression = {};
            b->Add(i);
            const QString prefijo = PrefijoSumas(*b);
            Encadena(*b, [calculo, prefijo](report::PrintContext& c) {
                const double valor =
                    PorcentajeUtilidad(calculo, c.SumValue(prefijo + "total_neto_sin_impuestos"),
                                       c.SumValue(prefijo + "costo"));
                if (report::Item* p = c.Item(QStringLiteral("QRPorcentajeUtilidad")))
                    p->expression = [valor](const report::DataSource&) { return QVariant(valor); };
            });
        }
    }
}

void MascarasCantidad(report::Report& r, const QString& campo)
{
    for (const auto& b : r.Bands()) {
        if (b->kind == report::BandKind::Detail) {
            Encadena(*b, [campo](report::PrintContext& c) {
                if (report::Item* i = c.Item(campo))
                    i->mask = MascaraCantidad(c.Value(campo).toDouble());
            });
        } else if (b->kind == report::BandKind::GroupFooter || b->kind == report::BandKind::Summary) {
            const QString nombre = PrefijoSumas(*b) + campo;
            Encadena(*b, [nombre](report::PrintContext& c) {
                if (report::Item* i = c.Item(nombre))
                    i->mask = MascaraCantidad(c.SumValue(nombre));
            });
        }
    }
}

void LlenaOpcionesClasificacion(TGrupoRadio& opciones, QObject& dueno, const QStringList& primeros,
                                const std::function<void()>& alElegir)
{
    opciones.FijaItems(primeros);
    if (DMComun && DMCorvanta) {
        data::Query& q = *DMCorvanta->qryTemp;
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  "SELECT cod_definicion, descripcion FROM categorias_definicion WHERE "
                                  "cod_definicion >= " + data::Quote("1") + " AND  cod_definicion <= " +
                                      data::Quote("6") + " ORDER BY cod_definicion ",
                                  error))
            for (q.First(); !q.Eof(); q.Next())
                opciones.AgregaItem(q.FieldByName("descripcion").AsString().trimmed());
        q.Close();
    }
    AlElegir(opciones, dueno, alElegir);
    opciones.FijaItemIndex(0);
}

QList<TCondicion> CondicionesVentas()
{
    return {{"sucursales", " AND  mm.sucursal >= :sucursal_ini AND  mm.sucursal <= :sucursal_fin"},
            {"tipos", " AND  mm.cod_movimiento IN ( :tipos)"},
            {"articulos", " AND  md.codigo_articulo >= :articulo_ini AND  md.codigo_articulo <= :articulo_fin"}};
}

QList<TLinea> EncabezadoVentas(const QString& del)
{
    return {{"QRLblPeriodo", del + "{desde:dd mmm yyyy hh:mm} al {hasta:dd mmm yyyy hh:mm}"},
            {"QRLblTipoMovto", "Tipo Movimiento: {tipos}"},
            {"QRLblCategoria", "{clasificacion}"},
            {"QRLblSucursal", "Sucursal:  {sucursales}"},
            {"QRLblArticulo", QString::fromUtf8("Artículo: {articulos}")}};
}

void AlElegir(TGrupoRadio& opciones, QObject& dueno, const std::function<void()>& alElegir)
{
    for (QRadioButton* b : opciones.findChildren<QRadioButton*>())
        QObject::connect(b, &QRadioButton::toggled, &dueno, [alElegir](bool elegido) {
            if (elegido)
                alElegir();
        });
}

} // namespace reportes
