#include "backoffice/articles/CvnSugiereConteo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtilerias.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {
// The combos show a code followed by its name, so the code is the text up to the first blank: "12
// Tornillo" gives "12". An empty combo gives an empty code.
QString Codigo(const QComboBox& c) { return c.currentText().trimmed().section(QLatin1Char(' '), 0, 0); }
} // namespace

// Builds the text only; Articulos runs it. The range is inclusive at both ends, and the limits are
// compared as quoted text, not as numbers.
QString SentenciaSugiereConteo(data::Kind tipo, int clase, const QString& sucursal, const QString& desde,
                               const QString& hasta)
{
    const QString s = data::Quote(sucursal.trimmed());
    const QString a = data::Quote(desde), z = data::Quote(hasta);
    const QString columnas = "ae.cod_atributo1, ae.cod_atributo2, ae.precio_venta, ae.existencia ";
    // The outer parentheses are needed because this is appended after the range with "and", and a
    // bare "or" would let rows outside the range in. Inside, "and" binds tighter than "or": a row
    // without attributes counts only if the article has neither subcategory.
    const QString renglon = " and (ae.cod_atributo1<>'' or ae.cod_atributo2<>'' or am.cod_subcate1 = '' and "
                            "am.cod_subcate2 = '')";
    QString sql = "select am.cod_provedor, am.cod_articulo, " + columnas + " from articulos_maestro as am " +
                  "INNER JOIN articulos_existencias AS ae ON am.cod_articulo = ae.cod_articulo AND ae.sucursal=" + s + " ";
    if (clase == 0) {
        // The supplier kind needs two selects. An article whose main supplier is 5 and which is
        // also bought from 7 comes once from each select for the range 5 to 7, so its key can
        // appear twice in the result.
        sql += " where am.cod_articulo>=" + a + " and am.cod_articulo<=" + z + renglon;
    } else if (clase == 1) {
        // the article's main supplier in the range, or a supplier it is bought
        // from that is not its main one
        sql += data::dialect::FullJoin(tipo) +
               " provedores_costos as pc ON am.cod_articulo = pc.cod_articulo_base AND am.cod_provedor = pc.cod_provedor "
               "WHERE (am.cod_provedor >= " + a + ") AND (am.cod_provedor <= " + z + ") " + renglon +
               " UNION ALL SELECT pc.cod_provedor, pc.cod_articulo_base, " + columnas +
               "FROM provedores_costos AS pc INNER JOIN articulos_existencias AS ae ON pc.cod_articulo_base = "
               "ae.cod_articulo AND ae.sucursal=" + s + " INNER JOIN articulos_maestro AS am ON am.cod_articulo = "
               "pc.cod_articulo_base WHERE NOT EXISTS (SELECT * FROM articulos_maestro AS am2 WHERE "
               "am2.cod_provedor = pc.cod_provedor AND am2.cod_articulo = pc.cod_articulo_base) AND (pc.cod_provedor >= " +
               a + ") AND (pc.cod_provedor <= " + z + ")" + renglon;
        // A union is sorted by column position here: 2 is the article code, 3 and 4 are its
        // attributes. That is the same order the other kinds get by name, so a column added in
        // front of these must shift the numbers.
        return sql + " ORDER BY 2, 3, 4";
    } else {
        // Kinds from 2 on map to the numbered category columns: kind 3 compares am.cod_cate2.
        const QString n = QString::number(clase - 1);
        sql += " where am.cod_cate" + n + ">=" + a + " and am.cod_cate" + n + "<=" + z + renglon;
    }
    return sql + " ORDER BY am.cod_articulo, ae.cod_atributo1, ae.cod_atributo2";
}

void ConsultaRango(int clase, QComboBox& caja)
{
    // Starting from the current text keeps the combo unchanged when no search runs, as with a
    // negative kind or a category definition that is not found.
    QString resultado = caja.currentText();
    if (clase == 0)
        SeleccionaArticulo(caja.currentText(), resultado);
    else if (clase == 1)
        SeleccionaProveedor(caja.currentText(), resultado);
    else if (clase >= 2 && DMComun->LocalizaDefinicionCategoria(QString::number(clase - 1)))
        SeleccionaCategoria(0, QString::number(clase - 1), caja.currentText(),
                            DMComun->DataDefCategorias->FieldByName("descripcion").AsString(), resultado);
    // The choice need not be in the combo's list, and setEditText has an effect only on an
    // editable combo, so this has to come first.
    caja.setEditable(true);
    caja.setEditText(resultado);
}

TfrmSugiereConteo::TfrmSugiereConteo(QWidget* owner) : QDialog(owner)
{
    setObjectName("frmSugiereConteo");
    setWindowTitle(QString::fromUtf8("Sugerencia de artículos para el conteo"));
    auto* l = new QVBoxLayout(this);
    rgpClasificacion = new TGrupoRadio;
    rgpClasificacion->setObjectName("rgpClasificacion");
    rgpClasificacion->setTitle(QStringLiteral("Procesar por"));
    LlenaOpcionesRango(*rgpClasificacion);
    rgpClasificacion->FijaColumnas(4);
    l->addWidget(rgpClasificacion);
    auto* rango = new QGridLayout;
    cbxTodos = new QCheckBox(QStringLiteral("Todos"));
    cbxTodos->setObjectName("cbxTodos");
    cmbClasificacionIni = new QComboBox;
    cmbClasificacionIni->setObjectName("cmbClasificacionIni");
    cmbClasificacionFin = new QComboBox;
    cmbClasificacionFin->setObjectName("cmbClasificacionFin");
    lblInicial = new QLabel(QStringLiteral("Inicial:"));
    lblFinal = new QLabel(QStringLiteral("Final:"));
    rango->addWidget(cbxTodos, 0, 0);
    rango->addWidget(lblInicial, 0, 1);
    rango->addWidget(cmbClasificacionIni, 0, 2);
    rango->addWidget(lblFinal, 1, 1);
    rango->addWidget(cmbClasificacionFin, 1, 2);
    rango->setColumnStretch(2, 1);
    l->addLayout(rango);
    auto* botones = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    BtnAceptar->setObjectName("BtnAceptar");
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    BtnCancelar->setObjectName("BtnCancelar");
    botones->addStretch(1);
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    l->addLayout(botones);
    auto* estado = new QStatusBar;
    Panel0 = new QLabel;
    estado->addWidget(Panel0, 1);
    l->addWidget(estado);
    connect(BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { CambiaClasificacion(); });
    connect(cbxTodos, &QCheckBox::toggled, this, [this](bool todos) {
        // "Todos" is the whole range again, whatever F2 chose meanwhile
        if (todos)
            CambiaClasificacion();
        // The combos must be enabled again before the focus is set, since a disabled widget does
        // not take it.
        HabilitaRango();
        if (!todos)
            cmbClasificacionIni->setFocus();
    });
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin})
        c->installEventFilter(this);
    // The kind is set before the tick, because the tick's handler fills the combos according to
    // the selected kind.
    rgpClasificacion->FijaItemIndex(0);
    // ticked: the combos get the first and the last article
    cbxTodos->setChecked(true);
}

void TfrmSugiereConteo::CambiaClasificacion()
{
    // The refill depends on both the tick and the kind, so it runs again whenever either of them
    // asks for the whole range.
    LlenaCombosRango(*cbxTodos, *rgpClasificacion, *cmbClasificacionIni, *cmbClasificacionFin);
    HabilitaRango();
}

void TfrmSugiereConteo::HabilitaRango()
{
    const bool rango = !cbxTodos->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbClasificacionIni), static_cast<QWidget*>(cmbClasificacionFin),
                       static_cast<QWidget*>(lblInicial), static_cast<QWidget*>(lblFinal)})
        w->setEnabled(rango);
}

// A failed query and an empty range both return an empty list; the caller tells them apart by the
// error text, which is cleared on entry.
QStringList TfrmSugiereConteo::Articulos(const QString& sucursal, QString& error) const
{
    error.clear();
    data::Query q(DMComun->Conexion0());
    QStringList llaves;
    // A negative index, meaning nothing is selected, is taken as kind 0, articles. The database
    // kind is passed on because the supplier statement uses a join written per dialect.
    if (!DMComun->AbreConsulta(false, false, q,
                               SentenciaSugiereConteo(DMComun->Conexion0()->DatabaseKind(),
                                                      std::max(0, rgpClasificacion->ItemIndex()), sucursal,
                                                      Codigo(*cmbClasificacionIni), Codigo(*cmbClasificacionFin)),
                               error))
        return llaves;
    for (q.First(); !q.Eof(); q.Next()) {
        QString llave;
        DMComun->UneLlaveArticulo(q.FieldByName("cod_articulo").AsString(), q.FieldByName("cod_atributo1").AsString(),
                                  q.FieldByName("cod_atributo2").AsString(), llave);
        llaves << llave;
    }
    return llaves;
}

// Follows the same numbering as the statement, so item 2 asks for category definition 1. If the
// definition is not found, the general word "categorias" is returned.
QString TfrmSugiereConteo::NombreRango() const
{
    const int item = rgpClasificacion->ItemIndex();
    if (item <= 0)
        return QString::fromUtf8("artículos");
    if (item == 1)
        return QStringLiteral("proveedores");
    if (DMComun->LocalizaDefinicionCategoria(QString::number(item - 1)))
        return DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
    return QStringLiteral("categorias");
}

bool TfrmSugiereConteo::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QComboBox*>(objeto);
    if (caja && evento->type() == QEvent::FocusIn)
        Panel0->setText(QStringLiteral("F2 Consulta"));
    if (caja && evento->type() == QEvent::FocusOut)
        Panel0->clear();
    // Returning true stops the key here, so the combo does not handle F2 itself. The focus events
    // above only change the hint and still go on to the combo.
    if (caja && evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        ConsultaRango(rgpClasificacion->ItemIndex(), *caja);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
