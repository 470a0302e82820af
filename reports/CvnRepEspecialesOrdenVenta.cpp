#include "reports/CvnRepEspecialesOrdenVenta.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <climits>
#include <cmath>
#include <memory>

#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnPiezasReporte.h"
#include "reports/CvnPiezasUtilidad.h"
#include "core/reporting/CvnPiezasReporte.h"
#include "reports/CvnRepClientesRango.h"
#include "platform/data/TypedCell.h"

namespace {

using namespace reportes;
using report::Align;

const QString kImporte = QStringLiteral("##,###,##0.00");
const QString kCantidad = QStringLiteral("##,###,##0");

// The item of "Procesar por": 0 the article, 1 the supplier, k + 1 category level k.
int Item(const TfrmRepBase& f) { return Opcion(f, "rgpClasificacion"); }
bool Desglosado(const TfrmRepBase& f) { return Marcada(f, "cbxReporteDesglosado"); }
bool PorImporte(const TfrmRepBase& f) { return f.Control<QRadioButton>("btnOrdenImporte")->isChecked(); }
bool Ascendente(const TfrmRepBase& f) { return Marcada(f, "cbxOrdenAsc"); }

// N: the whole number of "Categorías a reportar" (0 when it is not one).
int Cuantos(const TfrmRepBase& f)
{
    const std::optional<double> n =
        data::ParseTypedNumber(f.Control<QLineEdit>("edtCategoriasReportar")->text(), 0);
    return n && *n <= INT_MAX && *n >= INT_MIN ? int(*n) : 0;
}

TClasificacion Piezas(const TfrmRepBase& f)
{
    if (Item(f) > 0)
        return PiezasClasificacion(Item(f) - 1);
    TClasificacion c;
    c.valida = true;
    c.columnas = QStringLiteral(" a.cod_articulo clave_categoria,md.cod_atributo1,md.cod_atributo2, "
                                "a.descripcion_larga ");
    c.tabla = c.une = QStringLiteral(" ");
    c.agrupa = QStringLiteral(" a.cod_articulo,md.cod_atributo1,md.cod_atributo2, a.descripcion_larga ");
    return c;
}

QComboBox* Combo(const TfrmRepBase& f, bool final_)
{
    return f.Control<QComboBox>(final_ ? "cmbClasificacionFin" : "cmbClasificacionIni");
}

bool Valor(const TfrmRepBase& f, const QString& nombre, QString& sql)
{
    const data::Kind k = TipoBase();
    const TClasificacion c = Piezas(f);
    const QString medida = PorImporte(f) ? "total_neto_sin_impuestos" : "cantidad_articulo";
    const QString direccion = Ascendente(f) ? " ASC" : " DESC";
    if (nombre == QLatin1String("top"))
        sql = data::dialect::Top(k, Cuantos(f)).toUpper();   // mayúsculas: palabra de SQL
    else if (nombre == QLatin1String("limite"))
        sql = data::dialect::Limit(k, Cuantos(f)).toUpper();   // mayúsculas: palabra de SQL
    else if (nombre == QLatin1String("clasificacion"))
        sql = c.columnas;
    else if (nombre == QLatin1String("costo"))
        // one cost on both kinds: divided by the line's VAT when costs include it
        sql = "round(SUM(ABS(cantidad)*" +
              QString(Opcion(f, "rgpListar") == 1 ? "md.costo_ultima_entrada" : "md.costo_promedio") +
              (CostosIncluyenImpuesto() ? DivisorCosto(k) : QString()) + "),2) as costo,";
    else if (nombre == QLatin1String("une_impuesto"))
        sql = CostosIncluyenImpuesto() ? UneImpuestoCosto() : QString();
    else if (nombre == QLatin1String("tabla_clasificacion"))
        sql = c.tabla;
    else if (nombre == QLatin1String("une_clasificacion"))
        sql = c.une;
    else if (nombre == QLatin1String("rango_clasificacion"))
        sql = Item(f) == 0 || Marcada(f, "cbxTodoClasificacion")
                  ? QString()
                  : RangoClasificacion(c, TfrmRepBase::CodigoCombo(*Combo(f, false)),
                                       TfrmRepBase::CodigoCombo(*Combo(f, true)));
    else if (nombre == QLatin1String("agrupa"))
        sql = c.agrupa;
    else if (nombre == QLatin1String("orden"))
        // equal measures fall by key, article and attributes, alike on every run
        sql = medida + direccion +
              (Desglosado(f) ? QStringLiteral(",clave,md.cod_atributo1,md.cod_atributo2")
                             : ",clave_categoria" + QString(Item(f) == 0 ? ",md.cod_atributo1,md.cod_atributo2" : ""));
    else
        return false;
    return true;
}

bool Texto(const TfrmRepBase& f, const QString& nombre, QString& texto)
{
    auto* opciones = f.Control<TGrupoRadio>("rgpClasificacion");
    if (nombre == QLatin1String("nombre_orden"))
        texto = QString(Opcion(f, "rgpListar") == 1 ? " <Ultimo costo>. " : " <Costo promedio>. ") +
                (Ascendente(f) ? " De menor a mayor venta, " : " De mayor a menor venta, ") +
                (PorImporte(f) ? "ordenado por importe " : "ordenado por cantidad ");
    else if (nombre == QLatin1String("utilidad"))
        texto = TituloUtilidad(Opcion(f, "rdgCalculoUtilidad"));
    else if (nombre == QLatin1String("clasificacion")) {
        // by article the article line says it: "Artículo: Todos" once
        if (Item(f) == 0)
            texto.clear();
        else
            DescribeRango(*f.Control<QCheckBox>("cbxTodoClasificacion"), *opciones, *Combo(f, false),
                          *Combo(f, true), texto);
    }
    else if (nombre == QLatin1String("titulo_clasificacion"))
        texto = Item(f) == 1 ? QStringLiteral("Provedor") : opciones->ItemSeleccionado();
    else
        return false;
    return true;
}

QList<TCondicion> Condiciones()
{
    return QList<TCondicion>{{"", ":rango_clasificacion AND  es_un_componente = 'N'"}} + CondicionesVentas();
}

constexpr double kImportes = 400;

// Units, net sale, "% V.N.", cost, profit and percentage from kImportes.
QList<TColumna> Importes(const QString& mascaraTotal, bool sumaGrupo)
{
    auto grupo = [sumaGrupo](const QString& m) { return sumaGrupo ? std::optional<QString>(m) : std::nullopt; };
    const double l = kImportes;
    return {
        {.campo = "cantidad_articulo", .titulo = "Unidades", .left = l, .ancho = 70, .mascara = kCantidad,
         .alinea = Align::Right, .sumaGrupo = grupo(kCantidad), .sumaTotal = kCantidad},
        {.campo = "total_neto_sin_impuestos", .titulo = "Venta neta", .left = l + 75, .ancho = 90,
         .mascara = kImporte, .alinea = Align::Right, .sumaGrupo = grupo(kImporte), .sumaTotal = mascaraTotal},
        {.titulo = "% V.N.", .left = l + 170, .ancho = 50, .alinea = Align::Right},
        {.campo = "costo", .titulo = "Costo venta", .left = l + 225, .ancho = 90, .mascara = kImporte,
         .alinea = Align::Right, .sumaGrupo = grupo(kImporte), .sumaTotal = mascaraTotal},
        {.titulo = "Utilidad", .left = l + 320, .ancho = 90, .mascara = kImporte, .alinea = Align::Right,
         .sumaGrupo = grupo(kImporte), .sumaTotal = mascaraTotal,
         .formula = {"total_neto_sin_impuestos", "-costo"}},
        {.titulo = "{utilidad}", .left = l + 415, .ancho = 60, .alinea = Align::Right},
    };
}

// What the print-time selection counts (the form's members of the run).
struct TSeleccion {
    int n = 0;
    int grupos = 0;
    int lineas = 0;
    double cantidad = 0;                   // printed quantity of the group
    double ventaGrupo = 0;                 // printed |net sale| of the group
    double totalVentaPrimerosGrupos = 0;
    double sumaPorcentajes = 0;

    // Set: every counter and sum; cleared: the group's only.
    void ReiniciaAcumulados(bool todos)
    {
        lineas = 0;
        ventaGrupo = 0;
        cantidad = 0;
        if (todos) {
            grupos = 0;
            totalVentaPrimerosGrupos = 0;
            sumaPorcentajes = 0;
        }
    }
    // The absolute net sale of every line of the first N groups.
    void AcumulaPrimerosGrupos(data::Query& q)
    {
        ReiniciaAcumulados(true);
        int contados = 0;
        QString anterior;
        for (q.First(); !q.Eof(); q.Next()) {
            const QString clave = q.FieldByName("clave_categoria").AsString();
            if (contados == 0 || clave != anterior)
                ++contados;
            if (contados > n)
                break;
            anterior = clave;
            totalVentaPrimerosGrupos += std::abs(q.FieldByName("total_neto_sin_impuestos").AsFloat());
        }
        q.First();
    }
};

report::Item Campo(const QString& nombre, double left, double ancho, const QString& mascara = {})
{
    report::Item i = TfrmRepBase::Campo(QString(), left, ancho, mascara, Align::Right);
    i.name = nombre;
    return i;
}

void FijaValor(report::PrintContext& c, const QString& nombre, double valor)
{
    if (report::Item* i = c.Item(nombre))
        i->expression = [valor](const report::DataSource&) { return QVariant(valor); };
}

void Disena(report::Report& r, TfrmRepBase& f, bool desglosado)
{
    auto s = std::make_shared<TSeleccion>();
    s->n = Cuantos(f);
    s->AcumulaPrimerosGrupos(*f.qryMOvimientos);
    if (!desglosado) {
        s->grupos = 1;
        s->lineas = 1;
    }
    const int item = Item(f);

    report::Band& detalle = *r.FindBand("qrdetail");
    report::Item codigo = TfrmRepBase::Campo(QString(), 0, 110);
    codigo.name = "QRLblCodigo";
    codigo.expression = [item, desglosado](const report::DataSource& d) {
        if (item == 0)
            return QVariant(LlaveArticuloFila(d, "clave_categoria"));
        return QVariant(desglosado ? LlaveArticuloFila(d, "clave") : d.Value("clave_categoria").toString());
    };
    detalle.Add(codigo);
    detalle.Add(Campo("QRLblPctVN", kImportes + 170, 50, "##0.00"));
    MascarasCantidad(r, "cantidad_articulo");
    AgregaPorcentajeUtilidad(r, Opcion(f, "rdgCalculoUtilidad"), kImportes + 415, 60,
                             desglosado ? "##0.00%" : "##0.00");
    report::BeforePrint mascaras = detalle.beforePrint;
    detalle.beforePrint = [s, desglosado, mascaras](report::PrintContext& c) {
        const bool fuera = s->grupos > s->n || (desglosado ? s->n <= s->lineas : s->n < s->lineas);
        if (fuera) {
            c.SetPrintBand(false);
            return;
        }
        if (mascaras)
            mascaras(c);
        report::Item* codigo = c.Item("QRLblCodigo");
        codigo->font.pointSize = codigo->expression(*c.source).toString().size() >= 20 ? 6 : 8;
        const double neto = c.Value("total_neto_sin_impuestos").toDouble();
        s->cantidad += c.Value("cantidad_articulo").toDouble();
        s->ventaGrupo += std::abs(neto);
        ++s->lineas;
        if (desglosado) {
            c.Item("QRLblPctVN")->visible = false;
            return;
        }
        const double porcentaje = Participacion(neto, s->totalVentaPrimerosGrupos);
        FijaValor(c, "QRLblPctVN", porcentaje);
        s->sumaPorcentajes += porcentaje;
    };

    report::Band& resumen = *r.FindBand("resumen");
    resumen.Add(Campo("QRLblTotalPctVN", kImportes + 170, 50, "##0.00"));
    report::BeforePrint antesResumen = resumen.beforePrint;
    resumen.beforePrint = [s, antesResumen](report::PrintContext& c) {
        if (antesResumen)
            antesResumen(c);
        FijaValor(c, "QRLblTotalPctVN", s->sumaPorcentajes);
    };
    resumen.afterPrint = [s](report::PrintContext&, bool) { s->ReiniciaAcumulados(false); };
    if (!desglosado)
        return;

    const QString titulo = f.Control<TGrupoRadio>("rgpClasificacion")->ItemSeleccionado();
    report::Band& encabezado = *r.FindBand("grupo0");
    report::Item texto = TfrmRepBase::Campo(QString(), 0, 500);
    texto.name = "QRLblEncabezadoGrupo";
    texto.font.bold = true;
    texto.expression = [titulo](const report::DataSource& d) {
        return QVariant(titulo + ": " + d.Value("nombre").toString());
    };
    encabezado.Add(texto);
    encabezado.beforePrint = [s](report::PrintContext& c) {
        ++s->grupos;
        c.SetPrintBand(s->grupos <= s->n);
    };
    report::Band& pie = *r.FindBand("pieGrupo0");
    pie.Add(Campo("QRLblporcentaje_vn", kImportes + 170, 50, "##0.00"));
    report::BeforePrint antesPie = pie.beforePrint;
    pie.beforePrint = [s, antesPie](report::PrintContext& c) {
        if (s->cantidad == 0) {
            c.SetPrintBand(false);
            return;
        }
        if (antesPie)
            antesPie(c);
        const double porcentaje = Participacion(s->ventaGrupo, s->totalVentaPrimerosGrupos);
        s->sumaPorcentajes += porcentaje;
        FijaValor(c, "QRLblporcentaje_vn", porcentaje);
    };
    pie.afterPrint = [s](report::PrintContext&, bool) { s->ReiniciaAcumulados(false); };
}

// The number of entries: a whole number greater than 0.
bool ValidaCuantos(TfrmRepBase& f)
{
    auto* edit = f.Control<QLineEdit>("edtCategoriasReportar");
    const std::optional<double> leido = data::ParseTypedNumber(edit->text(), 0);
    if (!leido || *leido > INT_MAX || *leido < INT_MIN) {
        ui::Message(QString::fromUtf8("Debe seleccionar una cantidad válida, en el número de categorías a reportar."));
        edit->setFocus();
        return false;
    }
    const int n = int(*leido);
    if (n <= 0) {
        ui::Message(QString::fromUtf8("Debe seleccionar una cantidad mayor a 0, en el número de categorías a reportar."));
        edit->setFocus();
        return false;
    }
    return true;
}

const TTablaReporte& LayoutDesglosado()
{
    static const QString select =
        " SELECT md.codigo_articulo clave,md.cod_atributo1,md.cod_atributo2, a.descripcion_larga,"
        ":clasificacion nombre , :costo SUM(ABS(cantidad)) cantidad_articulo,round(SUM(total_neto - "
        ":impuesto_neto),2) as total_neto_sin_impuestos";
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte ventas por artículo {nombre_orden}"),
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = select,
                      .desde = " FROM movimientos_maestro mm, movimientos_detalle md:une_impuesto, "
                               "articulos_maestro a :tabla_clasificacion WHERE mm.id_movimiento = "
                               "md.id_movimiento AND   mm.sucursal = md.sucursal AND   "
                               "md.codigo_articulo = a.cod_articulo:une_clasificacion AND  "
                               "fecha_hora_corte >=:desde AND  fecha_hora_corte <=:hasta",
                      .condiciones = Condiciones(),
                      .cola = " GROUP BY md.codigo_articulo,md.cod_atributo1,md.cod_atributo2,"
                              "a.descripcion_larga,:agrupa ORDER BY clave_categoria,:orden"},
        .sinDatos = QString::fromUtf8("No existe información para los datos seleccionados."),
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = EncabezadoVentas("Del "),
        .columnas =
            [] {
                QList<TColumna> c{
                    {.titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 110},
                    {.campo = "descripcion_larga", .titulo = QString::fromUtf8("Artículo"), .left = 115,
                     .ancho = 280},
                };
                c << Importes("###,###,##0.00", true);
                return c;
            }(),
        .grupos = {{.campo = "clave_categoria", .pie = "TOTAL {nombre}"}},
        .resumen = {.texto = "TOTAL GENERAL"},
        .prepara = ValidaCuantos,
        .disena = [](report::Report& r, TfrmRepBase& f) { Disena(r, f, true); },
    };
    return t;
}

const TTablaReporte& LayoutConcentrado()
{
    static const QString select =
        " SELECT :top:clasificacion nombre , :costo SUM(ABS(cantidad)) cantidad_articulo,round(SUM("
        "total_neto - :impuesto_neto),2) as total_neto_sin_impuestos";
    static const TTablaReporte t{
        .titulo = QString::fromUtf8("Reporte ventas por artículo {nombre_orden}"),
        .orientacion = report::Orientation::Landscape,
        .sentencia = {.select = select,
                      .desde = " FROM movimientos_detalle md:une_impuesto, movimientos_maestro mm, "
                               "articulos_maestro a :tabla_clasificacion WHERE mm.id_movimiento = "
                               "md.id_movimiento AND   mm.sucursal = md.sucursal:une_clasificacion AND  "
                               "fecha_hora_corte >=:desde AND  fecha_hora_corte <=:hasta AND  "
                               "md.codigo_articulo = a.cod_articulo ",
                      .condiciones = Condiciones(),
                      .cola = " GROUP BY :agrupa ORDER BY :orden:limite"},
        .faltantes = {"fecha_hora_corte", "mm.sucursal sucursal"},
        .encabezado = EncabezadoVentas("Del: "),
        .columnas =
            [] {
                QList<TColumna> c{
                    {.titulo = QString::fromUtf8("Código"), .left = 0, .ancho = 110},
                    {.campo = "nombre", .titulo = "{titulo_clasificacion}", .left = 115, .ancho = 280},
                };
                c << Importes(kImporte, false);
                return c;
            }(),
        .resumen = {.texto = "TOTAL GENERAL"},
        .prepara = ValidaCuantos,
        .disena = [](report::Report& r, TfrmRepBase& f) { Disena(r, f, false); },
    };
    return t;
}

// --- the parameter page ---------------------------------------------------------

void rgpClasificacionClick(TfrmRepBase& f)
{
    const int item = Item(f);
    auto* todos = f.Control<QCheckBox>("cbxTodoClasificacion");
    auto* desglosado = f.Control<QCheckBox>("cbxReporteDesglosado");
    QComboBox* ini = Combo(f, false);
    QComboBox* fin = Combo(f, true);
    todos->setEnabled(item != 0);
    desglosado->setEnabled(item != 0);
    ini->clear();
    fin->clear();
    if (item == 0) {
        desglosado->setChecked(false);
    } else if (DMReporte) {
        const QString palabra = item == 1 ? QStringLiteral("PROVE") : "CATEG" + QString::number(item - 1);
        LlenaCombo(*DMReporte->qryReporte, *ini, palabra, QString(), false);
        LlenaCombo(*DMReporte->qryReporte, *fin, palabra, QString(), false);
    }
    ini->setCurrentIndex(ini->count() > 0 ? 0 : -1);
    fin->setCurrentIndex(fin->count() - 1);
    const bool rango = item != 0 && !todos->isChecked();
    ini->setEnabled(rango);
    fin->setEnabled(rango);
}

void Controles(TfrmRepBase& f, QBoxLayout& capa)
{
    QCheckBox* todos = nullptr;
    QComboBox* ini = nullptr;
    QComboBox* fin = nullptr;
    auto* grupo = new QGroupBox("Procesar por");
    auto* capaGrupo = new QVBoxLayout(grupo);
    TGrupoRadio* opciones = AgregaOpciones(*capaGrupo, "rgpClasificacion", QString(), {}, -1);
    opciones->FijaColumnas(4);
    capaGrupo->addWidget(TfrmRepBase::RangoTodos(QString(), "Clasificaciones", todos, ini, fin));
    todos->setObjectName("cbxTodoClasificacion");
    ini->setObjectName("cmbClasificacionIni");
    fin->setObjectName("cmbClasificacionFin");
    capa.addWidget(grupo);
    // F2 in a range box: the search of the classification chosen, its
    // choice selected in the list; nothing to look up for the articles
    for (QComboBox* combo : {ini, fin})
        BuscaConF2(
            {combo},
            [&f, combo](const QString& texto, QString& resultado) {
                resultado = texto;
                const int item = Item(f);
                if (item == 0)
                    return;
                QString codigo = TfrmRepBase::CodigoCombo(*combo), descripcion;
                bool elegido = false;
                if (item == 1) {
                    elegido = BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                                            QStringLiteral("provedores_maestro"), codigo, descripcion);
                } else {
                    const QString definicion = QString::number(item - 1);
                    if (!DMComun || !DMComun->LocalizaDefinicionCategoria(definicion))
                        return;
                    elegido = BuscaCatalogo(1, definicion, QString(),
                                            DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed(),
                                            QStringLiteral("categorias_maestro"), codigo, descripcion);
                }
                if (!elegido)
                    return;
                // the item of that code (its first word), whatever its padding
                for (int i = 0; i < combo->count(); ++i)
                    if (combo->itemText(i).trimmed().section(QLatin1Char(' '), 0, 0) == codigo.trimmed()) {
                        combo->setCurrentIndex(i);
                        break;
                    }
            },
            [&f](bool entra) { MuestraAyudaConsulta(*f.StBarCat, entra && Item(f) != 0); });
    QObject::connect(todos, &QCheckBox::toggled, &f, [ini, fin, todos](bool marcado) {
        ini->setEnabled(!marcado && todos->isEnabled());
        fin->setEnabled(!marcado && todos->isEnabled());
        if (!marcado)
            ini->setFocus();
    });

    AgregaOpciones(capa, "rgpListar", "Listar por costo", {"Promedio", "Ultimo"}, 0);
    QCheckBox* desglosado = AgregaCasilla(capa, "cbxReporteDesglosado", "Reporte desglosado", true);
    QObject::connect(desglosado, &QCheckBox::toggled, &f, [&f, desglosado](bool marcado) {
        if (marcado && Item(f) == 0)
            desglosado->setChecked(false);
    });

    auto* orden = new QGroupBox("Orden reporte");
    auto* rejilla = new QGridLayout(orden);
    auto* cantidad = new QRadioButton("Cantidad");
    cantidad->setObjectName("btnOrdenCantidad");
    cantidad->setChecked(true);
    auto* importe = new QRadioButton("Importe");
    importe->setObjectName("btnOrdenImporte");
    auto* asc = new QCheckBox("Ascendente");
    asc->setObjectName("cbxOrdenAsc");
    auto* desc = new QCheckBox("Descedente");
    desc->setObjectName("cbxOrdenDesc");
    desc->setChecked(true);
    rejilla->addWidget(cantidad, 0, 0);
    rejilla->addWidget(importe, 1, 0);
    rejilla->addWidget(asc, 0, 1);
    rejilla->addWidget(desc, 1, 1);
    capa.addWidget(orden);
    // a pair: the clicked box stays ticked, the other is unticked
    for (auto [esta, otra] : {std::pair{asc, desc}, std::pair{desc, asc}})
        QObject::connect(esta, &QCheckBox::clicked, &f, [esta, otra] {
            esta->setChecked(true);
            otra->setChecked(false);
        });

    auto* numero = new QGridLayout;
    auto* edit = new QLineEdit("5");
    edit->setObjectName("edtCategoriasReportar");
    auto* arriba = new QSpinBox;
    arriba->setObjectName("updNumCategorias");
    arriba->setRange(1, 9999);
    arriba->setValue(5);
    arriba->setWrapping(false);
    QObject::connect(arriba, &QSpinBox::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
    numero->addWidget(new QLabel(QString::fromUtf8("Categorías a reportar:")), 0, 0);
    numero->addWidget(edit, 0, 1);
    numero->addWidget(arriba, 0, 2);
    capa.addLayout(numero);

    AgregaOpciones(capa, "rdgCalculoUtilidad", QString::fromUtf8("Cálculo Utilidad"),
                   {"(Precio - Costo) / Precio", "(Precio / Costo) - 1"}, 0);
}

void AlMostrar(TfrmRepBase& f)
{
    auto* opciones = f.Control<TGrupoRadio>("rgpClasificacion");
    f.Control<QCheckBox>("cbxTodoClasificacion")->setChecked(true);
    LlenaOpcionesClasificacion(*opciones, f, {QString::fromUtf8("Artículo"), "Proveedor"},
                               [&f] { rgpClasificacionClick(f); });
}

} // namespace

const TTablaReporte& TablaEspecialesOrdenVenta()
{
    static const TTablaReporte tabla{
        .ventana = "Reporte especiales orden ventas",
        .titulo = "Reporte especial orden ventas acumulado",
        .orientacion = report::Orientation::Landscape,
        .parametros = {TParametro::Sucursales, TParametro::Articulos, TParametro::TiposMovimiento},
        .tipos = "VAT",
        .alMostrar = AlMostrar,
        .controles = Controles,
        .valor = Valor,
        .campoEncabezado = Texto,
        .diseno = [](TfrmRepBase& f) -> const TTablaReporte& {
            return Desglosado(f) ? LayoutDesglosado() : LayoutConcentrado();
        },
    };
    return tabla;
}
