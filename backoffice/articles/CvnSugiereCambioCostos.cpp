// The change editor's suggestion and recalculation (their dialogs and
// runs) and its listing.
#include "backoffice/articles/CvnSugiereCambioCostos.h"
#include "backoffice/articles/CvnEditaCambioPreciosInterno.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <charconv>

#include "backoffice/base/ObjCatalogo.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnPreciosVariables.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/printing/CvnPiezasListado.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DialectCompare.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"

using namespace cambio;

// --- dialogs ----------------------------------------------------------------------------

TfrmOpcionesCambio::TfrmOpcionesCambio(const QStringList& bases, const QString& tituloBase, QWidget* owner)
    : QDialog(owner)
{
    // The order in which parts enter this layout is a contract: the form is item 0, the two radio
    // groups item 1, the buttons item 2 and the status bar item 3. TfrmSugiereCambioCostos inserts
    // its range controls at position 2, which puts them between the groups and the buttons; adding
    // a part earlier here would shift them.
    cuerpo_ = new QVBoxLayout(this);
    auto* formulario = new QFormLayout;
    edtImporte = new QLineEdit(QStringLiteral("+0"));
    edtImporte->setObjectName("edtImporte");
    edtRedondeo = new QLineEdit(QStringLiteral("0.05"));
    edtRedondeo->setObjectName("edtRedondeo");
    formulario->addRow(QStringLiteral("Importe:"), edtImporte);
    formulario->addRow(QStringLiteral("Redondear a pesos:"), edtRedondeo);
    cuerpo_->addLayout(formulario);
    auto* grupos = new QHBoxLayout;
    rdgVariacionPrecio = new TGrupoRadio;
    rdgVariacionPrecio->setObjectName("rdgVariacionPrecio");
    // The order of these two items is read back by position in Opciones(): index 0 becomes Monto
    // and any other index Porcentaje, so the texts cannot be swapped without changing that test.
    // The dialog opens on the percentage.
    rdgVariacionPrecio->FijaItems({QStringLiteral("por Monto"), QStringLiteral("por Porcentaje")});
    rdgVariacionPrecio->FijaItemIndex(1);
    rdgSugerirNuevoPrecio = new TGrupoRadio;
    rdgSugerirNuevoPrecio->setObjectName("rdgSugerirNuevoPrecio");
    rdgSugerirNuevoPrecio->setTitle(tituloBase);
    // The position in this list is what Opciones() hands on as base, with no name attached. The
    // derived dialogs' lists must therefore stay in step with the bases array in ProcesaSugerencia
    // and the switch in ProcesaRecalculo.
    rdgSugerirNuevoPrecio->FijaItems(bases);
    rdgSugerirNuevoPrecio->FijaItemIndex(0);
    grupos->addWidget(rdgVariacionPrecio);
    grupos->addWidget(rdgSugerirNuevoPrecio);
    cuerpo_->addLayout(grupos);
    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    btnCancelar->setObjectName("btnCancelar");
    botones->addStretch(1);
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    cuerpo_->addLayout(botones);
    StatusBar1 = new QStatusBar;
    cuerpo_->addWidget(StatusBar1);
    // The button goes through Termina() and not straight to accept(), so the dialog stays open
    // while a text is refused.
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Termina(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    // The filter makes Enter in these two fields move the focus on instead of pressing the default
    // button.
    for (QWidget* w : {static_cast<QWidget*>(edtImporte), static_cast<QWidget*>(edtRedondeo)})
        w->installEventFilter(this);
}

// Checks both texts and closes the dialog when neither is refused. The failures are shown one
// after another, not just the first, and the focus then goes to the field of the last one: with
// both texts wrong the user ends in edtImporte, because its check runs after the rounding's.
void TfrmOpcionesCambio::Termina()
{
    // Cleared on each attempt, so after a refused attempt followed by Cancel the callers do not
    // take the options as accepted.
    aceptado_ = false;
    const QString importe = edtImporte->text(), redondeo = edtRedondeo->text();
    // every check, in order; each failure is shown with its field
    QWidget* foco = nullptr;
    if (!EsImporteValido(redondeo.trimmed())) {
        MuestraAviso(false, false, QStringLiteral("La cantidad seleccionada para redondear a pesos es incorrecta"));
        foco = edtRedondeo;
    }
    const QStringList mensajes = RevisaOpcionesCambio(importe, redondeo);
    for (const QString& m : mensajes) {
        // The rounding text was already checked and reported above with a notice that opens with
        // these words. Messages with the same opening are passed over here so that it is not shown
        // twice; rewording the notice means keeping this prefix in step.
        if (m.startsWith(QLatin1String("La cantidad")))
            continue;
        MuestraAviso(false, false, m);
        foco = edtImporte;
    }
    if (foco) {
        foco->setFocus();
        return;
    }
    aceptado_ = true;
    accept();
}

bool TfrmOpcionesCambio::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Only line edits are caught. Returning true swallows the key: passed on, it would reach
        // the dialog and click btnAceptar, its default button, while the user is still filling in
        // the fields.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(objeto)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

TOpcionesCambio TfrmOpcionesCambio::Opciones() const
{
    TOpcionesCambio o;
    // as typed in Mexico; a text that is no number counts as 0 (the checks
    // of accepting have refused it already)
    o.importe = data::ParseTypedNumber(edtImporte->text(), -1).value_or(0);
    // The sign of the rounding step is dropped, so "-0.05" and "0.05" both give 0.05. A text that
    // does not parse gives 0.
    o.paso = std::abs(data::ParseTypedNumber(edtRedondeo->text(), -1).value_or(0));
    o.variacion = rdgVariacionPrecio->ItemIndex() == 0 ? TVariacionPrecio::Monto : TVariacionPrecio::Porcentaje;
    // A negative index, as when no item is selected, falls back to the first base, so the runs do
    // not receive a negative one.
    o.base = qMax(0, rdgSugerirNuevoPrecio->ItemIndex());
    return o;
}

// Adds the range of articles to the common options. The supplier text is trimmed and kept: when it
// is not empty it shows in the title and makes CambiaRango lock the range to that supplier. The
// four bases are in the order ProcesaSugerencia indexes them.
TfrmSugiereCambioCostos::TfrmSugiereCambioCostos(const QString& textoProvedor, QWidget* owner)
    : TfrmOpcionesCambio({QStringLiteral("Precio anterior"), QStringLiteral("Costo promedio"),
                          QStringLiteral("Ultimo costo"), QString::fromUtf8("Costo actualización")},
                         QStringLiteral("Sugerir nuevo precio en base a"), owner),
      textoProvedor_(textoProvedor.trimmed())
{
    setObjectName("frmSugiereCambioCostos");
    setWindowTitle(QString::fromUtf8("Sugerencia para agregar artículos al cambio de costos y precios") +
                   (textoProvedor_.isEmpty() ? QString() : " del provedor " + textoProvedor_));
    auto* procesar = new QHBoxLayout;
    rgpClasificacion = new TGrupoRadio;
    rgpClasificacion->setObjectName("rgpClasificacion");
    rgpClasificacion->setTitle(QStringLiteral("Procesar por"));
    LlenaOpcionesRango(*rgpClasificacion);
    auto* rango = new QFormLayout;
    cmbClasificacionIni = new QComboBox;
    cmbClasificacionIni->setObjectName("cmbClasificacionIni");
    cmbClasificacionFin = new QComboBox;
    cmbClasificacionFin->setObjectName("cmbClasificacionFin");
    cbxTodoClasificacion = new QCheckBox(QStringLiteral("Todos"));
    cbxTodoClasificacion->setObjectName("cbxTodoClasificacion");
    rango->addRow(QStringLiteral("Inicial:"), cmbClasificacionIni);
    rango->addRow(QStringLiteral("Final:"), cmbClasificacionFin);
    rango->addRow(QString(), cbxTodoClasificacion);
    procesar->addWidget(rgpClasificacion);
    procesar->addLayout(rango, 1);
    // Position 2 is where the base class put the buttons, so they and the status bar move down and
    // the range lands above them.
    cuerpo_->insertLayout(2, procesar);
    for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin}) {
        c->setEditable(true);
        c->setMinimumContentsLength(30);
        // The base class filter handles Enter for line edits alone; the combos are watched for F2
        // and for the focus changes that show and clear the hint in the status bar.
        c->installEventFilter(this);
    }
    // the buttons after the range, as they stand on screen
    setTabOrder(cbxTodoClasificacion, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);
    connect(rgpClasificacion, &TGrupoRadio::Click, this, [this](int) { CambiaRango(); });
    connect(cbxTodoClasificacion, &QCheckBox::toggled, this, [this] { CambiaTodos(); });
    CambiaRango();
    cbxTodoClasificacion->setChecked(true);
    CambiaTodos();
}

// Refills the two combos for the chosen criterion, on a click in the group and once from the
// constructor. When the document has a supplier and the criterion is number 1, there is nothing to
// choose: both ends hold that supplier and are locked.
void TfrmSugiereCambioCostos::CambiaRango()
{
    if (!textoProvedor_.isEmpty() && rgpClasificacion->ItemIndex() == 1) {
        // the document's supplier alone
        for (QComboBox* c : {cmbClasificacionIni, cmbClasificacionFin}) {
            c->clear();
            c->addItem(textoProvedor_);
            c->setEnabled(false);
        }
        cbxTodoClasificacion->setChecked(true);
        // The disabled box is also a signal: CambiaTodos returns at once when it finds it so,
        // which keeps it from enabling the combos again.
        cbxTodoClasificacion->setEnabled(false);
        return;
    }
    cmbClasificacionIni->setEnabled(true);
    cmbClasificacionFin->setEnabled(true);
    LlenaCombosRango(*cbxTodoClasificacion, *rgpClasificacion, *cmbClasificacionIni, *cmbClasificacionFin);
    CambiaTodos();
}

void TfrmSugiereCambioCostos::CambiaTodos()
{
    if (!cbxTodoClasificacion->isEnabled())
        return;
    const bool todos = cbxTodoClasificacion->isChecked();
    if (todos) {
        if (cmbClasificacionIni->count() > 0)
            cmbClasificacionIni->setCurrentIndex(0);
        if (cmbClasificacionFin->count() > 0)
            cmbClasificacionFin->setCurrentIndex(cmbClasificacionFin->count() - 1);
    }
    cmbClasificacionIni->setEnabled(!todos);
    cmbClasificacionFin->setEnabled(!todos);
    if (!todos)
        cmbClasificacionIni->setFocus();
}

// Adds the F2 look-up to the base filter. The focus events change the status bar and still go on
// to the base class, because the combo needs them itself; F2 is consumed.
bool TfrmSugiereCambioCostos::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* combo = qobject_cast<QComboBox*>(objeto);
    if (combo && evento->type() == QEvent::FocusIn)
        StatusBar1->showMessage(QStringLiteral("F2 Consulta"));
    if (combo && evento->type() == QEvent::FocusOut)
        StatusBar1->clearMessage();
    if (combo && evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2) {
        QString resultado;
        // The criterion chooses the search: 0 articles, 1 suppliers, and from 2 on the category
        // definition numbered one less, so the third option looks up definition "1". Finding the
        // definition comes first because the title of the category search is read from
        // DataDefCategorias right afterwards.
        const int tipo = rgpClasificacion->ItemIndex();
        if (tipo == 0)
            SeleccionaArticulo(combo->currentText(), resultado);
        else if (tipo == 1)
            SeleccionaProveedor(combo->currentText(), resultado);
        else if (DMComun->LocalizaDefinicionCategoria(QString::number(tipo - 1)))
            SeleccionaCategoria(0, QString::number(tipo - 1), combo->currentText(),
                                DMComun->DataDefCategorias->FieldByName("descripcion").AsString(), resultado);
        // An empty result leaves what the user had typed in the combo untouched.
        if (!resultado.isEmpty())
            combo->setEditText(resultado);
        return true;
    }
    return TfrmOpcionesCambio::eventFilter(objeto, evento);
}

// Completes the base options with the range. The base version has to run first, because it returns
// a fresh object that is then filled in here.
TOpcionesCambio TfrmSugiereCambioCostos::Opciones() const
{
    TOpcionesCambio o = TfrmOpcionesCambio::Opciones();
    const int tipo = qMax(0, rgpClasificacion->ItemIndex());
    o.rango = tipo == 0 ? TRangoSugerencia::Articulo : tipo == 1 ? TRangoSugerencia::Provedor : TRangoSugerencia::Categoria;
    // The definition matters for the category range, where option 2 gives 1 and option 3 gives 2.
    // For articles and suppliers it comes out as -1 and 0, and the range type set above tells them
    // apart.
    o.definicion = tipo - 1;
    // The limits are the first words of the combo texts, whether picked from the list or typed,
    // since both combos are editable.
    o.inicial = PrimeraPalabra(cmbClasificacionIni->currentText());
    o.final = PrimeraPalabra(cmbClasificacionFin->currentText());
    return o;
}

// The common dialog with six bases and no range, since the recalculation covers the lines the
// document already has. Their order is the case order of the switch in ProcesaRecalculo: 0 to 3
// are read from the line itself, 4 and 5 from the stock row.
TfrmRecalculaCambioPrecios::TfrmRecalculaCambioPrecios(QWidget* owner)
    : TfrmOpcionesCambio({QStringLiteral("Precio anterior"), QStringLiteral("Nuevo precio"),
                          QStringLiteral("Costo anterior"), QStringLiteral("Nuevo costo"),
                          QStringLiteral("Costo promedio"), QStringLiteral("Ultimo costo")},
                         QStringLiteral("Recalcular nuevo precio en base a"), owner)
{
    setObjectName("frmRecalculaCambioPrecios");
    setWindowTitle(QStringLiteral("Datos para recalcular nuevo precio"));
    edtImporte->setFocus();
}

// --- the runs ------------------------------------------------------------------------------

void TfrmEditaCambioPrecios::Sugiere()
{
    if (soloLectura_)
        return;
    // This comes before the dialog and the run because IniciaCorrida cancels an edit that is still
    // open, and what was typed in the current line would be lost.
    GuardaRenglon(modoPromocion_, true, false);
    // The dialog gets the supplier's text, or an empty one when the document has none; the empty
    // text is what leaves its supplier range open for choosing.
    TfrmSugiereCambioCostos dialogo(provedor_.isEmpty() ? QString() : cmbProvedor->currentText(), this);
    ui::RunModal(dialogo);
    if (dialogo.Aceptado())
        ProcesaSugerencia(dialogo.Opciones());
}

void TfrmEditaCambioPrecios::Recalcula()
{
    if (soloLectura_)
        return;
    // As in Sugiere, the line under edit is dealt with before IniciaCorrida can cancel it. Here it
    // also matters for the result, since the recalculation starts from the values stored in the
    // lines.
    GuardaRenglon(modoPromocion_, true, false);
    TfrmRecalculaCambioPrecios dialogo(this);
    ui::RunModal(dialogo);
    if (dialogo.Aceptado())
        ProcesaRecalculo(dialogo.Opciones());
}

// Shows how far a run has got. For 45 articles the text changes at 1, 20 and 40, so the last
// numbers seen may be below the total.
void TfrmEditaCambioPrecios::Progreso(const QString& texto, int n, int total)
{
    // the first and every 20th, the window taking its messages then
    if (n != 1 && n % 20 != 0)
        return;
    panel1->setText(texto + QString::number(n) + " de " + QString::number(total));
    // User events are handled inside the run's loop here, so other slots of this window can run
    // between two articles. That is why IniciaCorrida disables the options and clears puedeCerrar_
    // first, and why both loops test puedeCerrar_ on each turn.
    QApplication::processEvents();
}

// Puts the window in its running state: calculated fields off, closing refused, options disabled,
// the grid detached from the data set. TerminaCorrida undoes it, so each run that calls this must
// reach that call on its error paths too.
void TfrmEditaCambioPrecios::IniciaCorrida()
{
    camposCalculados_ = false;
    puedeCerrar_ = false;
    DeshabilitaOpciones();
    data::DataSet& d = *QryGridCostos;
    if (Editando(d))
        d.Cancel();
    // The run walks the whole data set; with the controls attached the grid would follow each move
    // of the cursor.
    d.DisableControls();
}

// Ends a run, good or failed. The controls and the calculated fields come back before
// CargaDocumento, so the reloaded lines are shown complete, and the options are enabled last, so
// that nothing new starts while the document is loading. An empty error means there is nothing to
// report.
void TfrmEditaCambioPrecios::TerminaCorrida(const QString& error, bool conFoco)
{
    QryGridCostos->EnableControls();
    camposCalculados_ = true;
    puedeCerrar_ = true;
    if (!error.isEmpty())
        MuestraAviso(false, false, error);
    CargaDocumento(conFoco);
    panel1->clear();
    HabilitaOpciones();
}

namespace {

// Codes as the database compares them (its collation, the one rule).
QString Plegado(const QString& codigo) { return data::dialect::CollationKey(TipoBase(), codigo); }
// Key of an article with its two attributes, for the sets and hashes below. The 0x1f between the
// parts keeps them apart: without it article "A1" with no attribute and article "A" with attribute
// "1" would give the same key. Each part is folded separately, so the separator itself is not
// folded.
QString Plegada(const QString& articulo, const QString& atributo1, const QString& atributo2)
{
    QString llave;
    llave.reserve(articulo.size() + atributo1.size() + atributo2.size() + 2);
    llave.append(Plegado(articulo)).append(QChar(0x1f)).append(Plegado(atributo1)).append(QChar(0x1f));
    llave.append(Plegado(atributo2));
    return llave;
}

// The codes in lists of at most 5000, for "in (...)": a few long lists
// cost the server less than many short ones.
QStringList ListasIn(const QStringList& codigos)
{
    // For 12000 codes this gives three lists, of 5000, 5000 and 2000. No codes give no list, so
    // the callers' loops send no statement at all instead of one with an empty "in ()".
    QStringList listas;
    for (qsizetype i = 0; i < codigos.size(); i += 5000)
        listas << data::QuoteList(codigos.mid(i, 5000));
    return listas;
}

// The double exactly (17 significant digits), as a posted line binds it;
// std::to_chars writes it several times faster than QString::number, and a
// run writes thousands.
void AgregaLiteral(QString& texto, double v)
{
    // 32 characters are enough: a sign, 17 digits, the point and an exponent such as e-308 take
    // 24. to_chars writes no terminator, which is why the length comes from r.ptr. It ignores the
    // locale, so the decimal sign is a point as SQL needs; 0.1 is written 0.10000000000000001.
    char cifras[32];
    const auto r = std::to_chars(cifras, cifras + sizeof cifras, v, std::chars_format::general, 17);
    texto.append(QLatin1StringView(cifras, r.ptr - cifras));
}
QString Literal(double v)
{
    QString texto;
    AgregaLiteral(texto, v);
    return texto;
}

// What the grid's calculated fields show of a stock row and its article.
struct TCalculoExistencia {
    QString descripcion, con1, con2;
    double promedio = 0, ultimo = 0;
};

// What the suggestion's lines need of their articles, read once for all of
// them: the variable prices, the stock rows of this branch (as the
// suggestion's statement gave them) with their articles, and which of the
// lines' keys are also bar codes here.
class TDatosSugerencia {
public:
    // Reads the variable prices of the articles, grouped under the folded article code; within a
    // list they keep the statement's order. A failed read returns false with the earlier lists
    // already stored, so the caller must then give up the batch as a whole, as ProcesaSugerencia
    // does through enLote.
    bool LeeVariables(const QStringList& articulos, const QString& sucursal)
    {
        for (const QString& lista : ListasIn(articulos)) {
            data::Query q(DMComun->Conexion0());
            QString error;
            if (!DMComun->AbreConsulta(false, false, q,
                                       "select * from articulos_precios_variables where cod_articulo in (" + lista +
                                           ")" + CondicionSucursalPreciosVariables(sucursal) + kOrdenPreciosVariables,
                                       error))
                return false;
            for (q.First(); !q.Eof(); q.Next())
                variables_[Plegado(Texto(q, "cod_articulo"))].push_back(RenglonPrecioVariable(q));
        }
        return true;
    }
    // The variable prices of the article (of the attributes given), in
    // their order.
    std::vector<TRenglonCambio> Variables(const QString& articulo, const QString& atributo1,
                                          const QString& atributo2) const
    {
        // An empty attribute in the request matches any value: asking for "ROJO" and "" returns
        // the rows of the article whose first attribute is ROJO, whatever the second. The result
        // is a copy, which the caller may change freely.
        std::vector<TRenglonCambio> r;
        if (variables_.isEmpty())
            return r;
        const auto it = variables_.find(Plegado(articulo));
        if (it == variables_.end())
            return r;
        for (const TRenglonCambio& v : *it)
            if ((atributo1.isEmpty() || Plegado(v.atributo1) == Plegado(atributo1)) &&
                (atributo2.isEmpty() || Plegado(v.atributo2) == Plegado(atributo2)))
                r.push_back(v);
        return r;
    }
    // A stock row of this branch as the suggestion's statement gave it,
    // with its article as the statement joined it (none: no article):
    // every stock row of its articles here, a row repeated by the
    // supplier's cost rows counting once.
    struct TFilaExistencia {
        QString articulo, atributo1, atributo2, promocion;
        double precio = 0, reposicion = 0, promedio = 0, ultimo = 0;
        bool conArticulo = false;
        QString provedor, iva, ieps;
        QStringList categorias;
        QString descripcion, con1, con2;
    };
    void Reserva(qsizetype filas)
    {
        vistas_.reserve(filas);
        filas_.reserve(size_t(filas));
    }
    void AgregaExistencia(TFilaExistencia&& f)
    {
        // The set's size before and after the insert tells whether the key was new, with a single
        // look-up. The first row of a key is kept and later ones are dropped. The key is built
        // before f is moved, because the move empties its strings.
        const qsizetype antes = vistas_.size();
        vistas_.insert(Plegada(f.articulo, f.atributo1, f.atributo2));
        if (vistas_.size() != antes)
            filas_.push_back(std::move(f));
    }
    // The lines' stock rows with their articles, and which of the lines'
    // keys are also bar codes here.
    bool LeeArticulos(const QStringList& llaves, const QString& sucursal)
    {
        // Needs the rows that AgregaExistencia gathered, so it runs after the first pass over the
        // suggestion. It turns them into ready articles found by key, then asks which of the given
        // keys are bar codes of the branch. If that question fails the result is false and the
        // articles must not be used, since Articulo() could not tell the ambiguous keys.
        existencias_.reserve(qsizetype(filas_.size()));
        for (const TFilaExistencia& f : filas_) {
            // A stock row without its article is left out, so Articulo() returns null for it and
            // the line goes through its own look-up.
            if (!f.conArticulo)
                continue;
            TExistencia e;
            TArticuloCambio& a = e.articulo;
            a.valido = true;
            DMComun->UneLlaveArticulo(f.articulo, f.atributo1, f.atributo2, a.llave);
            a.articulo = f.articulo.trimmed();
            a.atributo1 = f.atributo1.trimmed();
            a.atributo2 = f.atributo2.trimmed();
            a.provedorPrincipal = f.provedor;
            a.precioVenta = f.precio;
            a.costoReposicion = f.reposicion;
            a.promocion = f.promocion.trimmed();
            Impuestos(f.iva, f.ieps, a.ptjeIva, a.ptjeIeps);
            e.categorias = f.categorias;
            e.calculo = {f.descripcion, f.con1, f.con2, f.promedio, f.ultimo};
            existencias_.insert(Plegada(a.articulo, a.atributo1, a.atributo2), e);
        }
        for (const QString& lista : ListasIn(llaves)) {
            data::Query q(DMComun->Conexion0());
            QString error;
            if (!DMComun->AbreConsulta(false, false, q,
                                       "select cod_barras from articulos_existencias where sucursal=" +
                                           data::Quote(sucursal) + " and cod_barras in (" + lista + ")",
                                       error))
                return false;
            for (q.First(); !q.Eof(); q.Next())
                barras_.insert(Plegado(Texto(q, "cod_barras")));
        }
        return true;
    }
    // The line's article as resolving its key gives it (ValidaArticulo):
    // false when only that look-up can tell (a key that is also a bar code,
    // that its split does not give back, without a single stock row here).
    struct TExistencia {
        TArticuloCambio articulo;
        QStringList categorias;
        TCalculoExistencia calculo;
    };
    const TExistencia* Articulo(const TRenglonCambio& r) const
    {
        // Null sends the line to AgregaRenglon, which is slower but resolves the key itself. An
        // empty article and the VENTAS module take that way from the start.
        if (r.articulo.isEmpty() || gModulo == QLatin1String("VENTAS"))
            return nullptr;
        QString llave, articulo, atributo1, atributo2;
        DMComun->UneLlaveArticulo(r.articulo, r.atributo1, r.atributo2, llave);
        llave = llave.trimmed();
        DMComun->SeparaLlaveArticulo(llave, articulo, atributo1, atributo2);
        // The joined key must split back into the same three parts and must not be a bar code too.
        // Otherwise resolving the key could lead to a different article from the one in the line,
        // and the stored data would be wrong for it.
        if (articulo != r.articulo || atributo1 != r.atributo1 || atributo2 != r.atributo2 ||
            (!barras_.isEmpty() && barras_.contains(Plegado(llave))))
            return nullptr;
        const auto it = existencias_.find(Plegada(articulo, atributo1, atributo2));
        // The pointer refers to an element inside the hash, so it holds only while existencias_ is
        // not changed. LeeArticulos fills it before the lines are processed, and nothing adds to
        // it afterwards.
        return it == existencias_.end() ? nullptr : &*it;
    }

private:
    void Impuestos(const QString& iva, const QString& ieps, double& ptjeIva, double& ptjeIeps)
    {
        // Many articles share the same pair of tax codes, so the percentages are worked out once
        // per pair. The 0x1f keeps pairs such as "1","23" and "12","3" from meeting under one key.
        const QString llave = iva + QChar(0x1f) + ieps;
        auto it = impuestos_.find(llave);
        if (it == impuestos_.end()) {
            std::pair<double, double> p;
            PorcentajesImpuestos(iva, ieps, p.first, p.second);
            it = impuestos_.insert(llave, p);
        }
        ptjeIva = it->first;
        ptjeIeps = it->second;
    }
    std::vector<TFilaExistencia> filas_;
    QSet<QString> vistas_;
    QHash<QString, std::vector<TRenglonCambio>> variables_;
    QHash<QString, TExistencia> existencias_;
    QSet<QString> barras_;
    QHash<QString, std::pair<double, double>> impuestos_;
};

} // namespace

// Adds to the document the articles of the chosen range. The statement is read once and walked
// three times: to collect articles and stock rows, to collect the keys of the possible lines, and
// to build the lines. Those the checks accept from batch data are written together; the rest are
// posted singly by AgregaRenglon, in the same sequence.
void TfrmEditaCambioPrecios::ProcesaSugerencia(const TOpcionesCambio& o)
{
    IniciaCorrida();
    data::DataSet& d = *QryGridCostos;
    // the keys the document holds, so a second run adds nothing
    QSet<QString> llaves;
    bool sinRenglones = true;
    for (d.First(); !d.Eof(); d.Next()) {
        const TRenglonCambio r = RenglonActual();
        // The key takes in the customer group, the customer, the customer's branch and the minimum
        // quantity as well as the article, so several prices of one article are separate lines.
        llaves.insert(LlaveRenglonCambio(r.articulo, r.atributo1, r.atributo2, r.grupoClientes, r.cliente,
                                         r.sucursalCliente, r.cantidadMinima));
        // Stays true for a document whose lines are blank, such as a new one; a single line with
        // an article makes it false.
        sinRenglones = sinRenglones && r.articulo.isEmpty();
    }
    // In a document with a supplier, the supplier range is that supplier's code at both ends,
    // whatever text the dialog returned.
    const QString inicial = o.rango == TRangoSugerencia::Provedor && !provedor_.isEmpty() ? provedor_ : o.inicial;
    const QString final = o.rango == TRangoSugerencia::Provedor && !provedor_.isEmpty() ? provedor_ : o.final;
    // a new document whose every line the run writes itself shows what
    // the run read of their articles: the reload does not read it again
    // (the stock rows of another branch, or a supplier's cost rows, it
    // reads as ever)
    bool calculos = sinRenglones && provedor_.isEmpty() &&
                    (sucursal_.isEmpty() || sucursal_ == gSucursal.trimmed());
    // each row's article as the statement joins it; its categories only
    // where a price range may give a promotion
    TColumnasArticulo columnas;
    columnas.leer = true;
    columnas.categorias = gEsFarmacia;
    columnas.calculos = calculos;
    const QString sql = SentenciaSugiereCambio(DMComun->Conexion0()->DatabaseKind(), gSucursal.trimmed(), provedor_,
                                               o.rango, o.definicion, inicial, final, columnas);
    data::Query q(DMComun->Conexion0());
    QString error;
    SinCamposCalculados sinCalculos;
    if (DMComun->AbreConsulta(false, false, q, sql, error)) {
        // These are references to the fields of q and not values: each read gives the row the
        // cursor is on. They serve the three passes and are good while q stays open.
        const data::Field &fa = q.FieldByName("cod_articulo"), &f1 = q.FieldByName("cod_atributo1"),
                          &f2 = q.FieldByName("cod_atributo2"), &fp = q.FieldByName("precio_venta"),
                          &fm = q.FieldByName("costo_promedio"), &fu = q.FieldByName("costo_ultima_entrada"),
                          &fr = q.FieldByName("costo_reposicion");
        // the lines are written at the end: the document's key stays as it
        // is until then, as once its first line is written (the reload
        // puts these back as the document is)
        for (QWidget* w : {static_cast<QWidget*>(dtpFechaCambio), static_cast<QWidget*>(DTPHoraCambio),
                           static_cast<QWidget*>(cmbProvedor), static_cast<QWidget*>(cmbSucursal)})
            w->setEnabled(false);
        // what the lines' checks read, for all of them at once; a read that
        // fails leaves each line to its own look-ups
        TDatosSugerencia datos;
        datos.Reserva(q.RecordCount());
        QStringList articulos;
        {
            QSet<QString> vistos;
            vistos.reserve(q.RecordCount());
            const data::Field &fe = q.FieldByName("articulo_existencia"), &fv = q.FieldByName("cod_promocion"),
                              &fam = q.FieldByName("articulo_maestro"), &fpv = q.FieldByName("provedor_articulo"),
                              &fi = q.FieldByName("cod_iva"), &fie = q.FieldByName("cod_ieps");
            // Both lists stay empty when their columns were not asked for, because the statement
            // is told not to bring them and they must not be looked up by name. The order in fcal
            // counts: 0 is the description, 1 and 2 the two subcategories read below.
            std::vector<const data::Field*> fcat, fcal;
            for (int i = 1; columnas.categorias && i <= 6; ++i)
                fcat.push_back(&q.FieldByName(QString("cod_cate%1").arg(i)));
            for (const char* c : {"descripcion_larga", "cod_subcate1", "cod_subcate2"})
                if (columnas.calculos)
                    fcal.push_back(&q.FieldByName(QLatin1String(c)));
            for (q.First(); !q.Eof(); q.Next()) {
                const QString a = fa.AsString().trimmed();
                const qsizetype antes = vistos.size();
                vistos.insert(Plegado(a));
                // The article is listed the first time its folded code appears, so several stock
                // rows of one article, one per attribute, ask for its variable prices once.
                if (vistos.size() != antes)
                    articulos << a;
                TDatosSugerencia::TFilaExistencia f;
                f.articulo = fe.AsString();
                f.atributo1 = f1.AsString();
                f.atributo2 = f2.AsString();
                f.precio = fp.AsFloat();
                f.reposicion = fr.AsFloat();
                f.promocion = fv.AsString();
                f.promedio = fm.AsFloat();
                f.ultimo = fu.AsFloat();
                // The article's code from the join is null when the stock row found no article;
                // the article's fields are then not read.
                f.conArticulo = !fam.IsNull();
                if (f.conArticulo) {
                    f.provedor = fpv.AsString().trimmed();
                    f.iva = fi.AsString().trimmed();
                    f.ieps = fie.AsString().trimmed();
                    for (const data::Field* c : fcat)
                        f.categorias << c->AsString().trimmed();
                    if (columnas.calculos) {
                        f.descripcion = fcal[0]->AsString();
                        f.con1 = fcal[1]->AsString().trimmed();
                        f.con2 = fcal[2]->AsString().trimmed();
                    }
                }
                datos.AgregaExistencia(std::move(f));
            }
        }
        // When false, the run goes on without the batch data: each article's variable prices are
        // looked up singly and each line is posted by AgregaRenglon. The error is not kept, so it
        // does not end the run.
        bool enLote = datos.LeeVariables(articulos, gSucursal.trimmed());
        QHash<QString, TDatosCalculo> calculados;
        if (enLote) {
            QStringList claves;
            QSet<QString> vistas;
            vistas.reserve(q.RecordCount());
            // Collects the joined keys, once each as the database compares them. They are built by
            // the same UneLlaveArticulo that Articulo() uses, so the bar codes found for them can
            // be compared there.
            const auto agrega = [&](const QString& a, const QString& a1, const QString& a2) {
                QString llave;
                DMComun->UneLlaveArticulo(a, a1, a2, llave);
                const qsizetype antes = vistas.size();
                vistas.insert(Plegado(llave));
                if (vistas.size() != antes)
                    claves << llave.trimmed();
            };
            for (q.First(); !q.Eof(); q.Next()) {
                const QString a = fa.AsString().trimmed();
                const QString a1 = f1.AsString().trimmed(), a2 = f2.AsString().trimmed();
                agrega(a, a1, a2);
                // A variable price can carry attributes the stock row leaves empty, so its own key
                // is added besides the row's; both may turn up as lines.
                for (const TRenglonCambio& v : datos.Variables(a, a1, a2))
                    agrega(v.articulo, v.atributo1, v.atributo2);
            }
            enLote = datos.LeeArticulos(claves, gSucursal);
        }
        // the checks as AgregaRenglon posts a line: the promotion taken, no
        // supplier question, the line's own price whatever the cursor's
        // column; what they look up is asked once
        const QString modoPrevio = modoPromocion_;
        const bool preguntaPrevia = preguntaProvedor_;
        // The two members are changed just around the AjustesRenglon() call and put back at once,
        // so the window's own settings are not left altered by building the adjustments.
        modoPromocion_ = QStringLiteral("D");
        preguntaProvedor_ = false;
        TAjustesRenglon ajustes = AjustesRenglon();
        ajustes.enUtilidad = false;
        modoPromocion_ = modoPrevio;
        preguntaProvedor_ = preguntaPrevia;
        QStringList categorias;
        TConsultasRenglon consultas = ConsultasRenglon(categorias);
        QHash<QString, QString> rangos;
        // The original callback is copied into the capture before being replaced; calling
        // consultas.PromocionRango from inside would call this same function without end. The
        // answer is kept by categories and price, and categorias is captured by reference, so
        // agrega must set it for the line before the checks run.
        consultas.PromocionRango = [&, rango = consultas.PromocionRango](double precio) {
            const QString llave = categorias.join(QChar(0x1f)) + QChar(0x1f) + Literal(precio);
            auto it = rangos.find(llave);
            if (it == rangos.end())
                it = rangos.insert(llave, rango(precio));
            return *it;
        };
        QHash<QString, bool> promociones;
        // Wrapped in the same way, but keyed by the promotion alone: a run that gives one
        // promotion to a thousand lines asks for it once.
        consultas.ExistePromocion = [&, existe = consultas.ExistePromocion](const QString& p) {
            auto it = promociones.find(p);
            if (it == promociones.end())
                it = promociones.insert(p, existe(p));
            return *it;
        };
        // the document's key, the same in every line
        const QString documento = data::Quote(sucursal_.trimmed()) + ',' + data::QuoteMinute(fecha_) + ',' +
                                  data::Quote(provedor_) + ',';
        // lines the checks accepted wait to be written together, in their
        // order; a line that needs its own look-ups writes them first
        std::vector<TRenglonCambio> pendientes;
        // filas and pendientes go in step: for each waiting line, one holds its values as SQL text
        // and the other the line as it was before the checks. They are filled and cleared
        // together.
        QStringList filas;
        // Writes the waiting lines and returns true when there are none or they went in. If the
        // joint write is refused they are posted again singly. At the first one refused it returns
        // false with that line's message in error; those before it stay in the document and those
        // after it are dropped.
        const auto escribePendientes = [&]() {
            if (filas.isEmpty() || EscribeRenglones(filas, error)) {
                filas.clear();
                pendientes.clear();
                return true;
            }
            // refused (none of them written): one by one, so the lines
            // before the refused one stay and its own message is the one
            // shown
            error.clear();
            calculos = false;
            // Moved to a local list first, so both waiting lists are already empty whichever way
            // the loop ends and no line can be written a second time.
            const std::vector<TRenglonCambio> lineas = std::move(pendientes);
            filas.clear();
            pendientes.clear();
            for (const TRenglonCambio& r : lineas)
                if (!AgregaRenglon(r)) {
                    // The message is taken before Cancel(), while the refused line is still the
                    // data set's current state.
                    error = d.LastError();
                    d.Cancel();
                    return false;
                }
            return true;
        };
        // Adds one line, true when it was accepted. With batch data it is checked and left
        // waiting; without it, or when the checks refuse it, the waiting lines are written and it
        // is posted by AgregaRenglon, which then has the last word and gives the message.
        const auto agrega = [&](const TRenglonCambio& r) {
            // as AgregaRenglon posts it
            modoPromocion_ = QStringLiteral("D");
            preguntaProvedor_ = false;
            const TDatosSugerencia::TExistencia* e = enLote ? datos.Articulo(r) : nullptr;
            if (e) {
                const TArticuloCambio& a = e->articulo;
                const TCalculoExistencia& c = e->calculo;
                // The callbacks see the article's categories through this variable, so it must be
                // set before RevisaRenglonCambio.
                categorias = e->categorias;
                const TResultadoRenglon v = RevisaRenglonCambio(r, a, ajustes, consultas);
                if (v.aceptado) {
                    for (const QString& m : v.mensajes)
                        MuestraAviso(false, false, m);
                    const TRenglonCambio& l = v.renglon;
                    if (calculos) {
                        // as the reload keys and fills them
                        const QString clave = ClaveCalculo(l.articulo, l.atributo1, l.atributo2);
                        // Several lines of one article, for instance with different minimum
                        // quantities, share these values, so the first one fills them.
                        if (!calculados.contains(clave)) {
                            TDatosCalculo dc;
                            dc.descripcion = c.descripcion;
                            dc.con1 = c.con1;
                            dc.con2 = c.con2;
                            dc.estatus = QStringLiteral("N");
                            dc.iva = a.ptjeIva;
                            dc.ieps = a.ptjeIeps;
                            dc.promedio = c.promedio;
                            dc.ultimo = c.ultimo;
                            calculados.insert(clave, dc);
                        }
                    }
                    // one text grown in place: thousands of lines
                    QString f;
                    f.reserve(documento.size() + 256);
                    f += documento;
                    const QLatin1Char coma(',');
                    // The values follow the order EscribeRenglones expects, and a change there
                    // must be matched here: three of the document, three of the article, three of
                    // the customer, six amounts, the promotion and the utility, 17 in all. Texts
                    // go through data::Quote and the last value has no comma after it.
                    for (const QString* t : {&l.articulo, &l.atributo1, &l.atributo2})
                        f.append(data::Quote(*t)).append(coma);
                    f.append(QString::number(l.grupoClientes)).append(coma);
                    f.append(QString::number(l.cliente)).append(coma);
                    f.append(data::Quote(l.sucursalCliente)).append(coma);
                    for (double v : {l.cantidadMinima, l.cantidadMaxima, l.nuevoCosto, l.nuevoPrecio,
                                     l.costoAnterior, l.precioAnterior}) {
                        AgregaLiteral(f, v);
                        f.append(coma);
                    }
                    f.append(data::Quote(l.promocion)).append(coma);
                    AgregaLiteral(f, l.utilidad);
                    filas << f;
                    // The line as received is kept, not the checked one, because posting it singly
                    // runs the checks again from the start.
                    pendientes.push_back(r);
                    return true;
                }
            }
            // a line posted on its own: the reload reads the articles
            calculos = false;
            // The waiting lines go in first, so the document receives them in the order of the
            // suggestion; if one of them fails, this line is not tried.
            if (!escribePendientes())
                return false;
            if (!AgregaRenglon(r)) {
                error = d.LastError();
                d.Cancel();
                return false;
            }
            return true;
        };
        const int total = q.RecordCount();
        filas.reserve(total);
        pendientes.reserve(size_t(total));
        llaves.reserve(llaves.size() + total);
        if (calculos)
            calculados.reserve(total);
        int n = 0;
        std::vector<std::pair<TRenglonCambio, bool>> lineas;   // with whether a variable price
        // Third pass, which builds the lines. It also stops when puedeCerrar_ becomes true during
        // the events that Progreso handles.
        for (q.First(); !q.Eof() && !puedeCerrar_; q.Next()) {
            ++n;
            Progreso(QStringLiteral("Procesando artículo "), n, total);
            const QString articulo = fa.AsString().trimmed();
            const QString a1 = f1.AsString().trimmed(), a2 = f2.AsString().trimmed();
            const double reposicion = fr.AsFloat();
            // Indexed by the dialog's base: 1 average cost, 2 last entry's cost, 3 replacement
            // cost. The first place is a filler, as base 0 takes the previous price of each line
            // instead, which differs between the variable prices of one article.
            const double bases[] = {0, fm.AsFloat(), fu.AsFloat(), reposicion};
            lineas.clear();
            if (enLote) {
                for (const TRenglonCambio& v : datos.Variables(articulo, a1, a2))
                    lineas.push_back({v, true});
            } else if (DMComun->BuscaPreciosVariables(articulo, a1, a2, gSucursal.trimmed(), -1, -1, QString(), -1) &&
                       !DMComun->DataPreciosVariables->IsEmpty()) {
                data::DataSet& pv = *DMComun->DataPreciosVariables;
                for (pv.First(); !pv.Eof(); pv.Next())
                    lineas.push_back({RenglonPrecioVariable(pv), true});
            }
            // An article without variable prices gets a single line, with the stock row's sale
            // price as its previous price.
            if (lineas.empty()) {
                TRenglonCambio r;
                r.articulo = articulo;
                r.atributo1 = a1;
                r.atributo2 = a2;
                r.precioAnterior = fp.AsFloat();
                lineas.push_back({r, false});
            }
            bool falla = false;
            for (auto& [r, variable] : lineas) {
                const QString llave = LlaveRenglonCambio(r.articulo, r.atributo1, r.atributo2, r.grupoClientes,
                                                         r.cliente, r.sucursalCliente, r.cantidadMinima);
                // Skips what the document already had and also what this run has added, as when
                // the statement repeats a row for several supplier costs. The key is built before
                // the new price is set and does not depend on it.
                if (llaves.contains(llave))
                    continue;
                const double base = o.base == 0 ? r.precioAnterior : bases[qBound(0, o.base, 3)];
                r.nuevoPrecio = NuevoPrecioBase(base, o.importe, o.variacion, o.paso);
                // The new cost is the stock row's replacement cost whichever base was chosen for
                // the price.
                r.nuevoCosto = reposicion;
                if (!agrega(r)) {
                    falla = true;
                    break;
                }
                // Noted after the line was accepted, so the set describes lines that are written
                // or waiting to be.
                llaves.insert(llave);
            }
            if (falla)
                break;
        }
        // After a refusal nothing is left waiting, because agrega writes the earlier lines before
        // it posts one singly. A run stopped through puedeCerrar_ has no error, so the lines
        // gathered so far are still written.
        if (error.isEmpty())
            escribePendientes();
        // Handed over before TerminaCorrida, whose reload uses it. A single line posted outside
        // the batch has cleared calculos by now, and the reload then reads the articles as usual.
        if (calculos && error.isEmpty() && !calculados.isEmpty())
            calculosCorrida_ = std::move(calculados);
    }
    // the end also after an error
    TerminaCorrida(error, true);
}

// Gives a new price to each line that has an article, in two passes: one counts them for the
// progress text, the other edits and posts them one by one. A refused line ends the run; those
// before it keep their new prices.
void TfrmEditaCambioPrecios::ProcesaRecalculo(const TOpcionesCambio& o)
{
    IniciaCorrida();
    data::DataSet& d = *QryGridCostos;
    int total = 0;
    for (d.First(); !d.Eof(); d.Next())
        total += Texto(d, "cod_articulo").trimmed().isEmpty() ? 0 : 1;
    int n = 0;
    QString error;
    {
        // The inner block ends this object's life before TerminaCorrida reloads the document.
        SinCamposCalculados sinCalculos;
        for (d.First(); !d.Eof() && !puedeCerrar_; d.Next()) {
            if (Texto(d, "cod_articulo").trimmed().isEmpty())
                continue;
            ++n;
            Progreso(QStringLiteral("Calculando artículo "), n, total);
            double base = 0;
            // The cases follow the list in the constructor of TfrmRecalculaCambioPrecios. Case 1
            // reads the same field the run writes, so a second run with that base starts from the
            // result of the first; the other bases are not changed by the run.
            switch (o.base) {
            case 0: base = Numero(d, "precio_anterior"); break;
            case 1: base = Numero(d, "nuevo_precio_venta"); break;
            case 2: base = Numero(d, "costo_anterior"); break;
            case 3: base = Numero(d, "nuevo_costo_actualizacion"); break;
            default: {
                // the stock row of the document's branch, read now: the
                // calculated fields are off during the run
                QString descripcion;
                double promedio = 0, ultimo = 0, reposicion = 0, precio = 0;
                DMComun->DatosCostoArticulo(Texto(d, "cod_articulo").trimmed(), Texto(d, "cod_atributo1"),
                                            Texto(d, "cod_atributo2"), sucursal_, descripcion, promedio, ultimo,
                                            reposicion, precio);
                // Base 4 is the average cost and 5 the last cost; both come from the same read, so
                // they share this branch.
                base = o.base == 4 ? promedio : ultimo;
            }
            }
            d.Edit();
            d.FieldByName("nuevo_precio_venta").SetAsFloat(NuevoPrecioBase(base, o.importe, o.variacion, o.paso));
            // Cleared before each Post to learn whether posting showed a notice of its own. If it
            // did, error stays empty and TerminaCorrida does not show the refusal a second time.
            mensajeMostrado_ = false;
            if (!d.Post()) {
                if (!mensajeMostrado_)
                    error = d.LastError();
                d.Cancel();
                break;
            }
        }
    }
    // a refused line ends the run, and the window comes back all the same
    TerminaCorrida(error, false);
}

// --- the listing ----------------------------------------------------------------------------

void TfrmEditaCambioPrecios::ImprimeListado()
{
    // Comes before the report because the listing is made from the grid's data set, where a line
    // still under edit would be missing or half entered.
    GuardaRenglon(modoPromocion_, true, false);
    // The answer changes the title and empties the four cost columns.
    const bool costos = PreguntaSN(0, QStringLiteral("Desea mostrar los costos ?"), ui::Answer::Yes);
    const QString fecha = FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha_);
    report::Report r;
    r.title = costos ? "Costos actualizados y cambios de precio para el día:  " + fecha
                     : "Cambios de precios para el día:  " + fecha;
    r.page.orientation = report::Orientation::Landscape;
    r.SetClock([] { return AhoraReloj(); });
    // Taken after the page is set to landscape, because the header's widths are worked out from
    // it.
    const double ancho = r.page.ContentWidth();
    report::Band& banda = r.AddBand(report::BandKind::PageHeader, 100, QStringLiteral("Encabezado"));
    LogoEmpresa(banda, 100, 60);
    const auto texto = [&](const QString& t, double top, double left, double width, report::Align a, bool negrita) {
        report::Item i;
        i.text = t;
        i.top = top;
        i.left = left;
        i.width = width;
        i.align = a;
        i.font.bold = negrita;
        banda.Add(i);
    };
    // The logo takes the first 100 units, and the text starts at 110. Taking 220 from the width
    // leaves the same margin on the right, so the name and the title are centred on the page and
    // not on the space beside the logo.
    texto(gNombreEmpresa, 0, 110, ancho - 220, report::Align::Center, true);
    texto(r.title, 22, 110, ancho - 220, report::Align::Center, true);
    texto("Sucursal: " + cmbSucursal->currentText().trimmed(), 50, 0, ancho / 2, report::Align::Left, false);
    texto(provedor_.isEmpty() ? QString() : "Proveedor: " + cmbProvedor->currentText().trimmed(), 68, 0, ancho / 2,
          report::Align::Left, false);
    const QString mascara = QStringLiteral("#,##0.00");
    // Worked out per row from the data source, since the listing shows the article and its
    // attributes as one joined code and not as three fields.
    const auto llave = [](const report::DataSource& s) -> QVariant {
        QString l;
        DMComun->UneLlaveArticulo(s.Value("cod_articulo").toString(), s.Value("cod_atributo1").toString(),
                                  s.Value("cod_atributo2").toString(), l);
        return l;
    };
    // Describes one column. A cost column with costs hidden loses its title and field but keeps
    // its place, so the price columns do not shift. The width also decides the type: below 100 it
    // is a number with the mask, so 85 is an amount and 280 a text; a narrow text column would
    // need numero corrected afterwards.
    const auto columna = [&](const char* titulo, const char* campo, double left, double width, bool costo) {
        ColumnaReporte c;
        c.titulo = costo && !costos ? QString() : QString::fromUtf8(titulo);
        c.campo = costo && !costos ? QString() : QString::fromLatin1(campo);
        c.left = left;
        c.width = width;
        c.numero = width < 100;
        c.mascara = c.numero ? mascara : QString();
        return c;
    };
    QList<ColumnaReporte> columnas;
    ColumnaReporte codigo = columna("Código", "", 0, 110, false);
    codigo.numero = false;
    codigo.campo.clear();
    codigo.expresion = llave;
    // Positions are fixed by hand with 5 units between columns: the description ends at 115 + 280
    // = 395 and the first cost starts at 400, then each column of 85 starts 90 further on. The
    // last ends at 935, so widening one means moving those to its right.
    columnas << codigo << columna("Descripción", "Descripcion", 115, 280, false)
             << columna("Nuevo Costo", "nuevo_costo_actualizacion", 400, 85, true)
             << columna("Costo Anterior", "costo_anterior", 490, 85, true)
             << columna("Costo Promedio", "CostoPromedio", 580, 85, true)
             << columna("Ultimo Costo", "UltimoCosto", 670, 85, true)
             << columna("Precio Anterior", "precio_anterior", 760, 85, false)
             << columna("Nuevo Precio", "nuevo_precio_venta", 850, 85, false);
    AgregaColumnasReporte(r, columnas, 20, 16);
    PieFechaHoja(r);
    data::DataSet& d = *QryGridCostos;
    // The report walks the grid's own data set, so the user's row is remembered and restored
    // before the preview opens. With no current row the number is not positive and there is
    // nothing to go back to.
    const int fila = d.RecNo();
    report::DataSetSource fuente(d);
    // The finished document is held in UltimoListado and outlives this method, and the preview
    // works on that same object.
    UltimoListado = std::make_shared<report::Document>(r.Run(fuente));
    if (fila > 0)
        d.SetRecNo(fila);
    report::Preview(*UltimoListado, ImpresoraCatalogosCaja(), this);
}
