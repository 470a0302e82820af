/*
 * Maintains promotions, lists what hangs from the current one, and applies it to articles or takes
 * it off them. MuestraPromocion fills the unbound boxes from the data set and reloads the side
 * lists; for a save, GuardaCamposPromocion carries the boxes back, RevisaPromocion checks them and
 * DespuesDelRenglon adjusts counters in the save's transaction. Applying runs apart from the save,
 * in a transaction that AplicaCriteriosPromocion opens itself. The flag llenando_ quiets handlers
 * while code fills controls. The list loaders share DMCorvanta->qryTemp, so one must finish with
 * it before another starts.
 */
#include "backoffice/catalogs/CvnCatPromocion.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <optional>

#include "backoffice/catalogs/CvnCatPromocionFinVenta.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaPromociones.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/TypedCell.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

namespace {

// Describe hands this right to the base form, and CancelaArticuloPromocionado asks for it again
// because that action also works while browsing.
constexpr int kFuncionModifica = 215;
// One letter per weekday from Monday, with X for Wednesday, as the hint in eventFilter spells out.
// The same constant is the set of accepted letters, the value of a new promotion and the list
// shown in the refusal, so the three stay in step.
const QString kDias = QStringLiteral("LMXJVSD");

QString SucursalMatriz()
{
    // Gives an empty branch when the general data is missing or not open. DespuesDelRenglon passes
    // the result to the change log.
    return DMComun && DMComun->DataGenerales && DMComun->DataGenerales->Active()
               ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString()
               : QString();
}

// The code of a text that may carry its description after a blank.
QString PrimeraPalabra(const QString& texto)
{
    // Undoes the "code, blanks, description" texts of the boxes: "A12   CAFE MOLIDO" gives A12.
    // Without the first trim, a text starting with a blank would give an empty first part. Codes
    // must hold no blank, since the cut is made at the first one.
    return texto.trimmed().section(QLatin1Char(' '), 0, 0).trimmed();
}

QString DescripcionCategoria(const QString& definicion, const QString& categoria)
{
    QString mensaje;
    // LocalizaCategoria leaves DataCategorias on the row it found, so the description is read only
    // after it succeeds. The empty result also means "not found", and CompletaCriterio and
    // CompletaClasificacion refuse the code on it.
    if (categoria.isEmpty() || !DMComun->LocalizaCategoria(definicion, categoria, mensaje))
        return QString();
    return DMComun->DataCategorias->FieldByName("descripcion").AsString().trimmed();
}

QString NombreProvedor(const QString& provedor)
{
    // The name is read from DataProvedores, which the successful search has left on that supplier.
    // An empty result stands for an unknown one.
    if (!DMComun->LocalizaProvedor(provedor))
        return QString();
    return DMComun->DataProvedores->FieldByName("nombre").AsString().trimmed();
}

QString DescripcionLarga(const QString& llave)
{
    QString codigo, a1, a2, descripcion;
    // An article key holds the code and two attributes. The description is looked up by the code
    // alone, so variants of one article show the same text.
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    if (codigo.isEmpty() || !DMComun->DescripcionArticulo(false, codigo, descripcion))
        return QString();
    return descripcion.trimmed();
}

// A choice among three buttons: 1, 2 or 3, 0 when closed otherwise.
int TresOpciones(const QString& titulo, const QStringList& opciones)
{
    QDialog d(ui::Parent());
    d.setObjectName("frmPideOpciones");
    d.setWindowTitle(titulo);
    auto* h = new QHBoxLayout(&d);
    for (int i = 0; i < opciones.size(); ++i) {
        auto* b = new QPushButton(opciones[i], &d);
        // Buttons count from 1 because closing the dialog with Esc gives 0, which would otherwise
        // be mistaken for the first button.
        QObject::connect(b, &QPushButton::clicked, &d, [&d, i] { d.done(i + 1); });
        h->addWidget(b);
    }
    const int r = ui::RunModal(d);
    // Results outside 1 to the number of buttons become 0, so callers have one value for "nothing
    // chosen".
    return r >= 1 && r <= opciones.size() ? r : 0;
}

QTableWidgetItem* Celda(const QString& texto, bool editable = false)
{
    // The table that receives the item through setItem owns it from then on. Qt makes items
    // editable by default, so the flag is taken off unless the caller asks to keep it.
    auto* c = new QTableWidgetItem(texto);
    if (!editable)
        c->setFlags(c->flags() & ~Qt::ItemIsEditable);
    return c;
}

} // namespace

bool DiasSemanaValidos(const QString& dias)
{
    // Blanks are skipped and order or repetition does not matter: "L X V" passes, "LMZ" fails on
    // the Z, and an empty text passes. The comparison is case-sensitive; the box on the form turns
    // typed letters into capitals.
    const QString t = dias.trimmed().left(7);
    for (QChar c : t)
        if (c != QLatin1Char(' ') && !kDias.contains(c))
            return false;
    return true;
}

// Tests run in a fixed order and the first failure ends them, returning its message and the field
// to go back to. It touches no control and no table, so the caller must bring the answer of the
// duplicate search in codigoExiste. Ninguno comes with an empty message.
CampoPromocion ValidaPromocion(const PromocionCapturada& p, QString& mensaje)
{
    mensaje.clear();
    if (p.codigo.trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe seleccionar el código de la promoción.");
        return CampoPromocion::Codigo;
    }
    if (p.descripcion.trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe registrar la Descripción.");
        return CampoPromocion::Descripcion;
    }
    // The limits apply to the rounded value: 100.4 counts as 100 and passes, 100.5 becomes 101 and
    // is refused. Written as a negated range, the test also refuses a value that is not a number,
    // for which both comparisons are false.
    const double porcentaje = std::round(p.porcentaje);
    if (!(porcentaje >= 0 && porcentaje <= 100)) {
        mensaje = QStringLiteral("El porcentaje registrado es incorrecto.");
        return CampoPromocion::Porcentaje;
    }
    // Rounded like the percentage, but negative amounts down to -999999 are accepted. 999999.4
    // passes, while 999999.5 rounds to 1000000 and is refused.
    const double importe = std::round(p.importe);
    if (!(importe >= -999999 && importe <= 999999)) {
        mensaje = QStringLiteral("El importe a descontar es incorrecto.");
        return CampoPromocion::Importe;
    }
    if (p.cuantosGratis < 0 || p.cuantosGratis > 9999) {
        mensaje = QStringLiteral("La cantidad regalos es incorrecta.");
        return CampoPromocion::CuantosGratis;
    }
    // Applies to additions, since a promotion being changed is naturally found under its own code.
    if (p.alta && p.codigoExiste) {
        mensaje = "La promoción: " + p.codigo.trimmed() + ", ya se encuentra registrada";
        return CampoPromocion::Codigo;
    }
    if (!DiasSemanaValidos(p.diasSemana)) {
        mensaje = "Dias semana incorrectos. Debe escribir alguna de las letras: " + kDias;
        return CampoPromocion::DiasSemana;
    }
    return CampoPromocion::Ninguno;
}

// Creates the controls first, then their checks and look-ups, the side lists and pages, and the
// save checks. Inicia comes near the end because the data it brings in is shown in the controls
// made before it. Signals are connected earlier, so their handlers must cope with a form that is
// still being built or filled.
TfrmCatPromocion::TfrmCatPromocion(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatPromocion");
    setWindowTitle(QStringLiteral("Catálogo de Promociones"));
    Describe({.tabla = QStringLiteral("promociones"),
              .llave = {QStringLiteral("cod_promocion")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Promoción"),
              .busqueda = QStringLiteral("Promociones"),
              .llaveFijaEnRejilla = true});

    dbeClave = EditMayusculas("dbeClave", "cod_promocion", 6);
    dbeDescripcion = EditMayusculas("dbeDescripcion", "descripcion", 60);
    AgregaRenglon(QStringLiteral("Código:"), dbeClave);
    AgregaRenglon(QStringLiteral("Descripción:"), dbeDescripcion);

    // period: pickers with their own formats
    auto fecha = [](const char* nombre) {
        auto* f = new QDateEdit;
        f->setObjectName(nombre);
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        f->setCalendarPopup(true);
        return f;
    };
    auto hora = [](const char* nombre) {
        auto* h = new QTimeEdit;
        h->setObjectName(nombre);
        h->setDisplayFormat(QStringLiteral("HH:mm"));
        return h;
    };
    dtpFechaInicia = fecha("dtpFechaInicia");
    dtpHoraInicia = hora("dtpHoraInicia");
    dtpFechaTermina = fecha("dtpFechaTermina");
    dtpHoraTermina = hora("dtpHoraTermina");
    AgregaRenglon(QStringLiteral("Inicia:"), dtpFechaInicia, dtpHoraInicia);
    AgregaRenglon(QStringLiteral("Finaliza:"), dtpFechaTermina, dtpHoraTermina);
    chkSoloHoras = CasillaSN("chkSoloHoras", QStringLiteral("Solo horas:"), "verifica_solo_horas");
    AgregaRenglon(QString(), chkSoloHoras);
    edtDiasSemana = new QLineEdit;
    edtDiasSemana->setObjectName("edtDiasSemana");
    edtDiasSemana->setMaxLength(7);
    connect(edtDiasSemana, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText sends the cursor to the end, so the position is kept and restored to allow
        // typing in the middle. setText does not emit textEdited, so the handler does not call
        // itself.
        const int p = edtDiasSemana->cursorPosition();
        edtDiasSemana->setText(files::UpperInCodePage(t));
        edtDiasSemana->setCursorPosition(p);
    });
    AgregaRenglon(QStringLiteral("Dias que aplica"), edtDiasSemana);
    // eventFilter shows the meaning of the day letters when this box takes the focus.
    edtDiasSemana->installEventFilter(this);

    auto numero = [this](const char* nombre, const char* campo, const QString& etiqueta) {
        QLineEdit* e = EditTexto(nombre, campo);
        AgregaRenglon(etiqueta, e);
        return e;
    };
    dbePorcentajeDescontar = numero("dbePorcentajeDescontar", "porcentaje", QStringLiteral("% Descontar 1:"));
    dbePorcentajeDescontar2 = numero("dbePorcentajeDescontar2", "porcentaje2", QStringLiteral("% Descontar 2:"));
    dbeImporteDescontar = numero("dbeImporteDescontar", "importe", QStringLiteral("Importe a descontar:"));
    dbeLlevese = numero("dbeLlevese", "cuantos_gratis", QStringLiteral("Por el precio de 1 llevese:"));
    dbemaxNumPromocion = numero("dbemaxNumPromocion", "maximo", QStringLiteral("Máximo de Promociones a otorgar:"));
    dbePrecioMinimo = numero("dbePrecioMinimo", "precio_minimo", QStringLiteral("Aplica a partir de importe:"));
    dbeCantidadOrigen = numero("dbeCantidadOrigen", "cantidad_origen", QStringLiteral("En la compra de:"));
    // Two characters, so no quantity above 99 fits; the quantity to give away below has the same
    // limit.
    dbeCantidadOrigen->setMaxLength(2);
    dbeCantidadDestino = numero("dbeCantidadDestino", "cantidad_destino", QStringLiteral("Llevese gratis:"));
    dbeCantidadDestino->setMaxLength(2);

    // Makes a box with no column behind it: MuestraPromocion fills it and GuardaCamposPromocion
    // reads it back. Typed text is turned into capitals with the cursor kept in place, as in the
    // weekday box.
    auto caja = [this](const char* nombre) {
        auto* e = new QLineEdit;
        e->setObjectName(nombre);
        connect(e, &QLineEdit::textEdited, this, [e](const QString& t) {
            const int p = e->cursorPosition();
            e->setText(files::UpperInCodePage(t));
            e->setCursorPosition(p);
        });
        e->installEventFilter(this);
        return e;
    };
    edtArticuloDestino = caja("edtArticuloDestino");
    AgregaRenglon(QStringLiteral("Articulo:"), edtArticuloDestino);

    cmbFormaAplicar = new QComboBox;
    cmbFormaAplicar->setObjectName("cmbFormaAplicar");
    // The first letter is what GuardaCamposPromocion stores, and MuestraPromocion selects by
    // position, 0 for M and 1 for S. Reordering or adding entries means changing that mapping too.
    cmbFormaAplicar->addItems({QStringLiteral("M APLICAR MEJOR DESCUENTO ENTRE CLIENTE Y PROMOCION"),
                               QStringLiteral("S SUMA DESCUENTOS DE CLIENTE MAS DESCUENTO DE PROMOCION")});
    AgregaRenglon(QStringLiteral("Forma de aplicar el descuento"), cmbFormaAplicar);

    cmbCategoria = new QComboBox;
    cmbCategoria->setObjectName("cmbCategoria");
    edtCategoria = caja("edtCategoria");
    AgregaRenglon(QStringLiteral("Clasificar artículos promocionados en categoría:"), cmbCategoria, edtCategoria);
    cmbCategoria->installEventFilter(this);
    connect(cmbCategoria, &QComboBox::currentIndexChanged, this, [this] {
        // While LlenaClasificaciones or MuestraPromocion changes the list, the handler must not
        // run: the temporary blank entry would clear the category box.
        if (llenando_)
            return;
        // The first entry is blank and means no classification; the category code is then
        // meaningless, so its box is emptied and closed.
        const bool definida = !PrimeraPalabra(cmbCategoria->currentText()).isEmpty();
        if (!definida)
            edtCategoria->clear();
        edtCategoria->setEnabled(definida);
    });

    // criteria of applying
    auto* criterios = new QGroupBox(QStringLiteral("Criterios para aplicar la promoción"));
    auto* g = new QGridLayout(criterios);
    edtArticulo = caja("edtArticulo");
    edtProveedor = caja("edtProveedor");
    g->addWidget(new QLabel(QStringLiteral("Artículo:")), 0, 0);
    g->addWidget(edtArticulo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Proveedor:")), 1, 0);
    g->addWidget(edtProveedor, 1, 1);
    // Definitions 1 to 6 take grid rows 2 to 7, below article and supplier; the group of buttons
    // and the two push buttons follow in rows 8 and 9.
    for (int n = 0; n < 6; ++n) {
        lblCategorias[n] = new QLabel;
        edtCategorias[n] = caja(n == 5 ? "edtcategoria6" : qPrintable("edtCategoria" + QString::number(n + 1)));
        // The sixth box is named edtcategoria6 with a small c, unlike the other five, which
        // matters to code that finds it by object name.
        edtCategorias[n]->setObjectName(n == 5 ? QStringLiteral("edtcategoria6")
                                               : "edtCategoria" + QString::number(n + 1));
        g->addWidget(lblCategorias[n], 2 + n, 0);
        g->addWidget(edtCategorias[n], 2 + n, 1);
    }
    auto* afectar = new QGroupBox(QStringLiteral("Afectar promoción de artículo"));
    auto* ha = new QHBoxLayout(afectar);
    rbNormal = new QRadioButton(QStringLiteral("Normal"));
    rbNormal->setObjectName("rbNormal");
    rbFija = new QRadioButton(QStringLiteral("Fija"));
    rbFija->setObjectName("rbFija");
    // The two buttons exclude each other because they share a parent, so one is chosen from the
    // start. AplicaCancelaPromocion reads rbFija for the kind.
    rbNormal->setChecked(true);
    ha->addWidget(rbNormal);
    ha->addWidget(rbFija);
    g->addWidget(afectar, 8, 0, 1, 2);
    btnAplicar = new QPushButton(QStringLiteral("Aplicar Promoción"));
    btnAplicar->setObjectName("btnAplicar");
    btnCancelarPromocion = new QPushButton(QStringLiteral("Cancelar Promoción"));
    btnCancelarPromocion->setObjectName("btnCancelarPromocion");
    g->addWidget(btnAplicar, 9, 0);
    g->addWidget(btnCancelarPromocion, 9, 1);
    connect(btnAplicar, &QPushButton::clicked, this, [this] { AplicaCancelaPromocion(QStringLiteral("Aplicar")); });
    connect(btnCancelarPromocion, &QPushButton::clicked, this,
            [this] { AplicaCancelaPromocion(QStringLiteral("Cancelar")); });
    AgregaRenglon(QString(), criterios);

    // each box's own check, however it is left (and by F3 when it was not)
    const auto revisa = [this](QLineEdit* caja, std::function<bool()> revision) {
        // While llenando_ is set the check counts as passed, so filling the boxes from a record
        // raises no messages.
        RevisaAlSalir(caja, [this, revision = std::move(revision)] { return llenando_ || revision(); });
    };
    // The number tells CompletaCriterio what the box holds: 0 the article, -2 the free article, -1
    // the supplier and 1 to 6 a category definition.
    revisa(edtArticulo, [this] { return CompletaCriterio(edtArticulo, 0); });
    revisa(edtArticuloDestino, [this] { return CompletaCriterio(edtArticuloDestino, -2); });
    revisa(edtProveedor, [this] { return CompletaCriterio(edtProveedor, -1); });
    revisa(edtCategoria, [this] { return CompletaClasificacion(); });
    for (int n = 0; n < 6; ++n)
        revisa(edtCategorias[n], [this, n] { return CompletaCriterio(edtCategorias[n], n + 1); });
    for (QLineEdit* e : {dbePorcentajeDescontar, dbePorcentajeDescontar2, dbeImporteDescontar, dbeLlevese,
                         dbemaxNumPromocion})
        revisa(e, [this, e] { return RevisaNumeroAlSalir(e); });

    // F2 look-ups
    auto consultaArticulo = [this](QLineEdit* e) {
        // The search starts from the code without its description. It opens while browsing too,
        // but the result reaches the box only during an addition or a change. CompletaCriterio
        // then validates the code and adds the description.
        QString codigo = PrimeraPalabra(e->text());
        if (!BuscaArticulo(false, codigo) || !Editando())
            return;
        e->setText(codigo);
        CompletaCriterio(e, e == edtArticuloDestino ? -2 : 0);
    };
    ConsultaF2(edtArticulo, [this, consultaArticulo] { consultaArticulo(edtArticulo); });
    ConsultaF2(edtArticuloDestino, [this, consultaArticulo] { consultaArticulo(edtArticuloDestino); });
    ConsultaF2(edtProveedor, [this] {
        // Works like the article look-up: the list can be consulted while browsing, and the box is
        // rewritten only while editing.
        QString codigo = PrimeraPalabra(edtProveedor->text()), nombre;
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                          QStringLiteral("provedores_maestro"), codigo, nombre) &&
            Editando())
            edtProveedor->setText(codigo.trimmed() + " " + nombre.trimmed());
    });
    for (int n = 0; n < 6; ++n) {
        QLineEdit* e = edtCategorias[n];
        // The label made from categorias_definicion serves as the title of the search. Capturing e
        // and n by value keeps them valid after the loop ends.
        ConsultaF2(e, [this, e, n] { ConsultaCategoria(e, QString::number(n + 1), lblCategorias[n]->text()); });
    }
    ConsultaF2(edtCategoria, [this] {
        // The definition comes from the combo at the moment of the key press. With the blank entry
        // chosen, ConsultaCategoria leaves without opening a list.
        ConsultaCategoria(edtCategoria, PrimeraPalabra(cmbCategoria->currentText()), cmbCategoria->currentText());
    });
    ConsultaF2(dbeClave, [this] {
        // The key box is not written from these locals, so the look-up leaves the promotion on
        // screen as it is.
        QString codigo = dbeClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Promociones"), QStringLiteral("promociones"), codigo,
                      descripcion);
    });

    // branches where the promotion does not apply, written row by row
    auto* excepciones = new QGroupBox(QStringLiteral("Sucursales en donde NO aplica esta promoción"));
    dbgSucursales = new TRejillaDetalle;
    dbgSucursales->setObjectName("dbgSucursales");
    (new QVBoxLayout(excepciones))->addWidget(dbgSucursales);
    AgregaRenglon(QString(), excepciones);
    // The exceptions have a query of their own because it stays open behind the grid, unlike
    // qryTemp, which the list loaders close when they finish.
    qryExcepciones_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryExcepciones_->SetName(QStringLiteral("qryPromocionesExcepciones"));
    // Rows are written back to the table under promotion and branch together.
    qryExcepciones_->SetUpdateTable(QStringLiteral("promociones_excepciones"),
                                    {QStringLiteral("cod_promocion"), QStringLiteral("sucursal")});
    // Declared as calculated: the branch name is shown beside the code but is not a column of
    // promociones_excepciones.
    qryExcepciones_->AddField(QStringLiteral("nombre"), data::FieldType::String, 60, data::FieldKind::Calculated);
    qryExcepciones_->OnCalcFields = [](data::DataSet& d) {
        // Blank or unknown branches get an empty name. The name is read from DataSucursales after
        // LocalizaSucursal has placed it on the branch.
        const QString s = d.FieldByName("sucursal").AsString().trimmed();
        QString nombre;
        if (!s.isEmpty() && DMComun->LocalizaSucursal(s))
            nombre = DMComun->DataSucursales->FieldByName("nombre").AsString().trimmed();
        d.FieldByName("nombre").SetAsString(nombre);
    };
    // A new row takes the current promotion's code, which is not shown in the grid and could not
    // be typed there.
    dbgSucursales->ValoresNuevos = [this](data::DataSet& d) { d.FieldByName("cod_promocion").SetAsString(Codigo()); };
    // Enter and Down past the last row, or in an empty list, open a new row;
    // Insert adds none
    dbgSucursales->PuedeAgregar = [](data::DataSet&) { return true; };
    dbgSucursales->InsAgrega = false;
    dbgSucursales->installEventFilter(this);
    // Inicia has not run yet at this point. Codigo() gives an empty code for a data set that is
    // null or not open, so the query can be opened here and handed to the grid.
    AbreExcepciones();
    dbgSucursales->Asigna(qryExcepciones_.get(),
                          {{"sucursal", QStringLiteral("Sucursal"), 8, true, false,
                            [](QString& valor) {
                                QString descripcion;
                                return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"),
                                                     QStringLiteral("sucursales"), valor, descripcion);
                            }},
                           {"nombre", QStringLiteral("Nombre Sucursal"), 30, false, true, {}}});

    // report filter page
    rango = CreaRango(QStringLiteral("Todas las promociones"), QStringLiteral("Código Inicial:"),
                      QStringLiteral("Código Final:"), QStringLiteral("Promocion"));
    // The range controls were just made by CreaRango; their lists are filled later, on entering
    // the page or clicking the box for all promotions.
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));

    // granted counters of this branch
    tabPromociones = new QWidget;
    tabPromociones->setObjectName("tabPromociones");
    GridPromocionesOtorgadas = new QTableWidget(0, 7);
    GridPromocionesOtorgadas->setObjectName("GridPromocionesOtorgadas");
    GridPromocionesOtorgadas->setHorizontalHeaderLabels({"Artículo", "Atributo1", "Atributo2", "Descripcion",
                                                         "Por Otorgar", "Otorgadas", "Fecha aplica"});
    GridPromocionesOtorgadas->installEventFilter(this);
    (new QVBoxLayout(tabPromociones))->addWidget(GridPromocionesOtorgadas);
    PageControl->addTab(tabPromociones, QStringLiteral("Promociones otorgadas"));
    connect(GridPromocionesOtorgadas, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* c) {
        // itemChanged also fires when AbreOtorgadas fills the grid, so llenando_ keeps a reload
        // from being written back as if typed. Column 4, the count still to grant, is the one that
        // can be changed.
        if (llenando_ || c->column() != 4)
            return;
        // a count: a point or letters are refused, never dropped
        const QString texto = c->text().trimmed();
        const std::optional<double> valor = data::ParseTypedNumber(texto, 0);
        // The size is tested before the conversion to int further down, since converting a double
        // outside the range of int is undefined.
        const bool numero = valor && std::fabs(*valor) <= INT_MAX;
        if (!numero && !texto.isEmpty()) {
            QAbstractItemModel* modelo = GridPromocionesOtorgadas->model();
            data::RefuseTypedCell(GridPromocionesOtorgadas, modelo->index(c->row(), 4), texto,
                                  data::InvalidNumberText(modelo->headerData(4, Qt::Horizontal).toString()));
        }
        // After a refused text or a failed update the list is read again, so the cell returns to
        // the stored count. A successful change needs no reload.
        if (!numero || !CambiaPorOtorgar(c->row(), int(*valor)))
            AbreOtorgadas();
    });

    // every branch's stock rows that carry the promotion
    TabUtilizacion = new QWidget;
    TabUtilizacion->setObjectName("TabUtilizacion");
    dbgUtilizacion = new QTableWidget(0, 8);
    dbgUtilizacion->setObjectName("dbgUtilizacion");
    dbgUtilizacion->setHorizontalHeaderLabels(
        {"Normal", "Fija", "cod_articulo", "Atr1", "Atr2", "descripcion_larga", "precio_venta", "existencia"});
    dbgUtilizacion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Clicking a heading reorders the rows, so code must take the article from the cells of a row
    // and not from the order of the query.
    dbgUtilizacion->setSortingEnabled(true);
    dbgUtilizacion->installEventFilter(this);
    (new QVBoxLayout(TabUtilizacion))->addWidget(dbgUtilizacion);
    PageControl->addTab(TabUtilizacion, QStringLiteral("Artículos promocionados"));

    // end-of-sale promotions by tender: every row of the table
    TabDescuentosFinVenta = new QWidget;
    TabDescuentosFinVenta->setObjectName("TabDescuentosFinVenta");
    dbgDescuentosFinVenta = new TRejillaFinVenta;
    (new QVBoxLayout(TabDescuentosFinVenta))->addWidget(dbgDescuentosFinVenta);
    PageControl->addTab(TabDescuentosFinVenta, QStringLiteral("Promociones fin venta"));

    // Connected after the pages exist, because the handler uses dbgDescuentosFinVenta and the page
    // pointers, and adding the first tab would already emit the signal.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        QWidget* w = PageControl->currentWidget();
        // profile 002 deletes end-of-sale rows with F4: the page frees it
        if (QAction* cancelar = Accion("Cancelar"); cancelar && dbgDescuentosFinVenta->Perfil002()) {
            if (w == TabDescuentosFinVenta && !cancelar->shortcut().isEmpty()) {
                // The shortcut is kept in atajoCancelar_ and given back on leaving the page. The
                // two tests for an empty shortcut stop a second visit from saving the blank one
                // over it.
                atajoCancelar_ = cancelar->shortcut();
                cancelar->setShortcut(QKeySequence());
            } else if (w != TabDescuentosFinVenta && !atajoCancelar_.isEmpty()) {
                cancelar->setShortcut(atajoCancelar_);
                atajoCancelar_ = QKeySequence();
            }
        }
        if (w == tabFiltroReporte)
            LlenaRangoPromociones();
        else if (w == tabPromociones)
            AbreOtorgadas();
        // Moving, adding and deleting make sense on the record and grid pages. While browsing, the
        // actions are closed on the others, and with no records Nuevo is the one left open. During
        // an operation their state is not touched here.
        const bool registro = w == TbShtReg || w == TbShtGrid;
        if (Estado.isEmpty())
            for (const char* n : {"Primero", "Anterior", "Siguiente", "Ultimo", "Nuevo", "Borrar", "Buscar"})
                if (QAction* a = Accion(n))
                    a->setEnabled(registro && (QLatin1String(n) == QLatin1String("Nuevo") || Datos()->RecordCount() > 0));
    });
    connect(rango.todos, &QCheckBox::clicked, this, [this] { LlenaRangoPromociones(); });

    Revisiones = {
        // the rows typed into the side grids and not left (the cursor still
        // on them, a cell open) go to their tables first, as leaving them
        // would: a refused one stops the save (it said why)
        Regla([this](QString&, QWidget*& control) {
            for (TRejillaDetalle* r : {static_cast<TRejillaDetalle*>(dbgSucursales),
                                       static_cast<TRejillaDetalle*>(dbgDescuentosFinVenta)})
                if (r->Editable() && !r->GuardaTecleado()) {
                    control = r;
                    return false;
                }
            return true;
        }),
        Regla([this](QString& mensaje, QWidget*& control) { return RevisaPromocion(mensaje, control); }),
    };
    // The order below matters: LlenaClasificaciones fills the combo, MuestraCategoriasCriterio
    // takes the six labels from its entries, and MuestraPromocion selects one of them for the
    // current record.
    Inicia(DMCorvanta->qryPromocion.get());
    LlenaClasificaciones();
    MuestraCategoriasCriterio();
    LlenaRangoPromociones();
    MuestraPromocion();
}

// Defined here, where Query.h is included, so that the pointer holding qryExcepciones_ destroys a
// complete type.
TfrmCatPromocion::~TfrmCatPromocion() = default;

bool TfrmCatPromocion::Editando() const
{
    // Deletions do not count as editing, which is why DespuesDelRenglon tests BAJA separately.
    return Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
}

QString TfrmCatPromocion::Codigo() const
{
    // Callers may ask at any time: a missing or closed data set gives an empty code, on which the
    // list loaders leave their grids empty.
    const data::Query* d = Datos();
    return d && d->Active() ? d->FieldByName("cod_promocion").AsString().trimmed() : QString();
}

// --- showing and writing the unbound controls -----------------------------------------------

void TfrmCatPromocion::LlenaClasificaciones()
{
    // Clearing and adding entries changes the current index, which would otherwise run the handler
    // that empties and closes the category box.
    llenando_ = true;
    cmbCategoria->clear();
    // The blank entry must stay at position 0: the loops in MuestraCategoriasCriterio and
    // MuestraPromocion start at 1, and 0 means no classification.
    cmbCategoria->addItem(QString());
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    if (DMComun->AbreConsulta(true, true, q,
                              QStringLiteral("SELECT cod_definicion, descripcion FROM categorias_definicion "
                                             "WHERE cod_definicion >= '1' AND cod_definicion <= '6' "
                                             "ORDER BY cod_definicion"),
                              error))
        for (q.First(); !q.Eof(); q.Next())
            cmbCategoria->addItem(q.FieldByName("cod_definicion").AsString().trimmed() + " " +
                                  q.FieldByName("descripcion").AsString().trimmed());
    // Closed after a failed opening as well, leaving qryTemp free for the next loader.
    q.Close();
    llenando_ = false;
}

void TfrmCatPromocion::MuestraCategoriasCriterio()
{
    // Reads the definitions back from the combo instead of querying again. For an entry "3 LINEA"
    // the first word matches 3 and the rest becomes the label of the third row.
    for (int n = 0; n < 6; ++n) {
        const QString definicion = QString::number(n + 1);
        QString descripcion;
        for (int i = 1; i < cmbCategoria->count(); ++i)
            if (PrimeraPalabra(cmbCategoria->itemText(i)) == definicion)
                descripcion = cmbCategoria->itemText(i).section(QLatin1Char(' '), 1).trimmed();
        // Puts the entry's text together again and looks for it. For a definition that is not in
        // the list, "3 " is searched, findText gives -1 and the row is hidden. A definition with
        // an empty description is still found, since its entry is that same text.
        const bool existe = cmbCategoria->findText(definicion + " " + descripcion) > 0;
        lblCategorias[n]->setText(descripcion);
        lblCategorias[n]->setVisible(existe);
        edtCategorias[n]->setVisible(existe);
    }
}

void TfrmCatPromocion::MuestraPromocion()
{
    data::Query* d = Datos();
    if (!d || !d->Active())
        return;
    // Setting the combo and the boxes must not count as user input; the flag also makes the checks
    // on leaving a box pass.
    llenando_ = true;
    const QDateTime inicio = d->FieldByName("fecha_hora_inicio").AsDateTime();
    const QDateTime fin = d->FieldByName("fecha_hora_fin").AsDateTime();
    dtpFechaInicia->setDate(inicio.date());
    dtpHoraInicia->setTime(inicio.time());
    dtpFechaTermina->setDate(fin.date());
    dtpHoraTermina->setTime(fin.time());
    edtDiasSemana->setText(d->FieldByName("dias_semana").AsString().trimmed());
    // Three cases: no code gives an empty text, a code without description stands alone, and
    // otherwise both are joined. The blanks between them let PrimeraPalabra recover the code when
    // saving.
    auto conDescripcion = [](const QString& codigo, const QString& descripcion) {
        return codigo.isEmpty() ? QString() : descripcion.isEmpty() ? codigo : codigo + "   " + descripcion;
    };
    const QString articulo = d->FieldByName("cod_artic").AsString().trimmed();
    edtArticulo->setText(conDescripcion(articulo, DescripcionLarga(articulo)));
    const QString destino = d->FieldByName("articulo_destino").AsString().trimmed();
    edtArticuloDestino->setText(conDescripcion(destino, DescripcionLarga(destino)));
    const QString provedor = d->FieldByName("cod_prove").AsString().trimmed();
    edtProveedor->setText(provedor.isEmpty() ? QString() : conDescripcion(provedor, NombreProvedor(provedor)));
    for (int n = 0; n < 6; ++n) {
        const QString c = d->FieldByName("cod_cate" + QString::number(n + 1)).AsString().trimmed();
        edtCategorias[n]->setText(conDescripcion(c, DescripcionCategoria(QString::number(n + 1), c)));
    }
    const QString forma = d->FieldByName("forma_aplicar").AsString().trimmed();
    // a value that begins no entry (a blank) shows none, and so is not
    // written back as the first one
    cmbFormaAplicar->setCurrentIndex(forma == QLatin1String("M") ? 0 : forma == QLatin1String("S") ? 1 : -1);
    const QString definicion = d->FieldByName("id_clasifica").AsString().trimmed();
    // Stays at 0, the blank entry, when the record has no classification or its definition is not
    // in the list.
    int indice = 0;
    for (int i = 1; i < cmbCategoria->count() && !definicion.isEmpty(); ++i)
        if (cmbCategoria->itemText(i).startsWith(definicion))
            indice = i;
    cmbCategoria->setCurrentIndex(indice);
    const QString clasifica = d->FieldByName("cod_clasifica").AsString().trimmed();
    const QString descripcion = DescripcionCategoria(definicion, clasifica);
    // A code whose description is not found is still shown, so saving does not lose it.
    edtCategoria->setText(descripcion.isEmpty() ? clasifica : clasifica + " " + descripcion);
    llenando_ = false;
    // Comes after llenando_ is cleared because AbreOtorgadas sets and clears the flag itself;
    // called earlier, it would end the protection halfway through the filling.
    AbreOtorgadas();
    AbreArticulosPromocionados();
    AbreExcepciones();
}

void TfrmCatPromocion::MuestraRegistro()
{
    MuestraPromocion();
    // The end-of-sale list does not depend on the promotion shown. It is opened again while
    // browsing, and left alone during an operation so that rows being typed are not reloaded.
    if (Estado.isEmpty())
        dbgDescuentosFinVenta->Abre();
    HabilitaRejillas();
}

void TfrmCatPromocion::InicializaPromocion()
{
    // Gives a new promotion its starting values: boxes to N, the first way of applying the
    // discount, no classification, today's date at both ends, the seven weekdays and no criteria.
    FijaValorCasillas(QStringLiteral("N"));
    ReiniciaCombos();
    cmbFormaAplicar->setCurrentIndex(0);
    cmbCategoria->setCurrentIndex(0);
    edtCategoria->clear();
    QDateTime ahora;
    // The date comes from the server, so the period does not depend on the clock of this computer.
    DMComun->FechaHoraServidor(ahora);
    dtpFechaInicia->setDate(ahora.date());
    dtpFechaTermina->setDate(ahora.date());
    edtArticulo->clear();
    edtProveedor->clear();
    for (QLineEdit* e : edtCategorias)
        e->clear();
    edtArticuloDestino->clear();
    edtDiasSemana->setText(kDias);
    // These fields are written besides their controls, so the new row carries the same defaults as
    // the screen. Refresh follows to bring the bound controls up to date.
    Datos()->FieldByName("forma_aplicar").SetAsString(QStringLiteral("M"));
    Datos()->FieldByName("dias_semana").SetAsString(kDias);
    Ligas()->Refresh();
}

void TfrmCatPromocion::GuardaCamposPromocion()
{
    data::Query& d = *Datos();
    // Fields can be changed only in Edit or Insert state. A new row is already in Insert, and
    // calling Edit on it is avoided.
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        d.Edit();
    // Writes a field only if both its value and its text differ from the new ones, so a difference
    // of type alone, such as a number against the same digits as text, does not touch the field.
    auto pon = [&d](const QString& campo, const QVariant& valor) {
        data::Field& f = d.FieldByName(campo);
        if (f.AsVariant() != valor && f.AsString() != valor.toString())
            f.SetAsVariant(valor);
    };
    // Rebuilt from hour and minute, so seconds are dropped: a stored start of 08:30:45 is saved as
    // 08:30:00, matching what the picker shows.
    pon("fecha_hora_inicio", QDateTime(dtpFechaInicia->date(), QTime(dtpHoraInicia->time().hour(),
                                                                       dtpHoraInicia->time().minute())));
    pon("fecha_hora_fin", QDateTime(dtpFechaTermina->date(), QTime(dtpHoraTermina->time().hour(),
                                                                     dtpHoraTermina->time().minute())));
    // From here on the descriptions shown after the codes are cut off, so "A12   CAFE" stores A12,
    // and an empty box stores an empty text.
    pon("cod_artic", PrimeraPalabra(edtArticulo->text()));
    pon("cod_prove", PrimeraPalabra(edtProveedor->text()));
    for (int n = 0; n < 6; ++n)
        pon("cod_cate" + QString::number(n + 1), PrimeraPalabra(edtCategorias[n]->text()));
    // With no entry selected the combo text is empty, so an empty value is stored and not the
    // first option.
    pon("forma_aplicar", PrimeraPalabra(cmbFormaAplicar->currentText()));
    pon("id_clasifica", PrimeraPalabra(cmbCategoria->currentText()));
    pon("cod_clasifica", PrimeraPalabra(edtCategoria->text()));
    pon("articulo_destino", PrimeraPalabra(edtArticuloDestino->text()));
    pon("dias_semana", edtDiasSemana->text().trimmed());
}

// --- look-ups and leaving the criteria ---------------------------------------------------------

void TfrmCatPromocion::ConsultaCategoria(QLineEdit* caja, const QString& definicion, const QString& titulo)
{
    // Needs a definition to search in. The search is also withheld while browsing, unlike the
    // article and supplier look-ups, which open and then ignore the choice.
    if (definicion.isEmpty() || !Editando())
        return;
    QString codigo = PrimeraPalabra(caja->text()), descripcion;
    if (BuscaCatalogo(0, definicion, QString(), titulo, QStringLiteral("categorias_maestro"), codigo, descripcion))
        caja->setText(codigo.trimmed() + " " + descripcion.trimmed());
}

bool TfrmCatPromocion::CompletaCriterio(QLineEdit* caja, int definicion)
{
    // Checks the code in a criterion box and puts its description beside it. Only the first word
    // counts, so a box that already shows "A12 CAFE" can be checked again with the same result. An
    // empty box passes, since a criterion may be left out.
    const QString codigo = PrimeraPalabra(caja->text());
    if (codigo.isEmpty())
        return true;
    QString texto, mensaje;
    // Takes in 0 and -2, the two article boxes. ValidaArticulo receives the key in a variable, and
    // that variable is used afterwards to write the box.
    if (definicion <= 0 && definicion != -1) {
        double existencia = 0;
        QString llave = codigo, promocion, fija, error;
        if (ValidaArticulo(false, existencia, llave, promocion, fija, error))
            texto = llave.trimmed() + " " + DescripcionLarga(llave.trimmed());
        else
            mensaje = "Artículo: " + codigo + " no existente";
    } else if (definicion == -1) {
        if (DMComun->LocalizaProvedor(codigo))
            texto = codigo + " " + DMComun->DataProvedores->FieldByName("nombre").AsString().trimmed();
        else
            mensaje = "Proveedor: " + codigo + " no existente";
    } else {
        // Definitions count from 1 and the labels from 0, hence definicion - 1 in the message:
        // definition 4 takes the label in position 3.
        const QString descripcion = DescripcionCategoria(QString::number(definicion), codigo);
        if (!descripcion.isEmpty())
            texto = codigo + " " + descripcion;
        else
            mensaje = lblCategorias[definicion - 1]->text() + ": " + codigo + " no existente";
    }
    if (mensaje.isEmpty()) {
        caja->setText(texto.trimmed());
        return true;
    }
    // what was typed stays, to be mended
    ui::Message(mensaje);
    // The false result tells the caller that the check failed, and the focus goes back to the box
    // so the text can be corrected.
    caja->setFocus();
    return false;
}

bool TfrmCatPromocion::CompletaClasificacion()
{
    const QString definicion = PrimeraPalabra(cmbCategoria->currentText());
    const QString codigo = PrimeraPalabra(edtCategoria->text());
    // Without a definition there is no catalogue to look the code up in, so the check passes as it
    // does for an empty code.
    if (codigo.isEmpty() || definicion.isEmpty())
        return true;
    const QString descripcion = DescripcionCategoria(definicion, codigo);
    if (!descripcion.isEmpty()) {
        edtCategoria->setText(codigo + " " + descripcion);
        return true;
    }
    ui::Message(cmbCategoria->currentText() + ": " + codigo + " no existente");
    edtCategoria->setFocus();
    return false;
}

bool TfrmCatPromocion::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true ends the key here, before the control sees it. Keys not handled below go on
    // to the base form's filter.
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == cmbCategoria || objeto == edtCategoria) {
            // Enter (and Down in the category box) go on to the next field,
            // with Shift back to the previous one; the list keeps its Down
            const auto m = k->modifiers() & ~Qt::KeypadModifier;
            // Enter on the keypad arrives as Key_Enter with the keypad modifier. That modifier was
            // removed above, or the test for no modifier would fail for it.
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            const bool abajo = k->key() == Qt::Key_Down && objeto == edtCategoria;
            if ((enter || abajo) && (m == Qt::NoModifier || m == Qt::ShiftModifier)) {
                if (m == Qt::ShiftModifier)
                    focusPreviousChild();
                else
                    focusNextChild();
                return true;
            }
        }
        // Swallowed before the grid sees it; new branches are opened with Enter or Down past the
        // last row.
        if (objeto == dbgSucursales && k->key() == Qt::Key_Insert)
            return true;
        if (objeto == GridPromocionesOtorgadas) {
            // Plain Delete asks and removes the counter of the current row. Insert, and Delete
            // with a modifier, are swallowed by the test that follows.
            if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier) {
                BorraOtorgada(GridPromocionesOtorgadas->currentRow());
                return true;
            }
            if (k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete)
                return true;
        }
        // F4 cancels an article's promotion only outside an addition or a change; during one it
        // keeps its usual course. Delete works in both cases, and CancelaArticuloPromocionado
        // checks the right.
        if (objeto == dbgUtilizacion && (k->key() == Qt::Key_Delete ||
                                         (k->key() == Qt::Key_F4 && !Editando()))) {
            CancelaArticuloPromocionado(dbgUtilizacion->currentRow());
            return true;
        }
    }
    // Panel hints are set on entering the control. The result is not true, so focus handling goes
    // on as normal.
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == edtDiasSemana)
            FijaPanel(2, QStringLiteral("Lun Mar Xmie Jue Vie Sab Dom"));
        else if (objeto == dbgUtilizacion)
            FijaPanel(2, QStringLiteral("Supr= Cancela promoción"));
    }
    return TFrmCatalogo::eventFilter(objeto, evento);
}

// Leaving a number field checks it with the save's limits: a value out of
// them is shown and the field takes the focus again, what was typed in it.
bool TfrmCatPromocion::RevisaNumeroAlSalir(QObject* campo)
{
    struct Revision {
        QList<QObject*> campos;
        const char* columna;
        double minimo, maximo;
        bool redondea;
        const char* mensaje;
        QLineEdit* control;
    };
    const Revision revisiones[] = {
        {{dbePorcentajeDescontar, dbePorcentajeDescontar2}, "porcentaje", 0, 100, true,
         "El porcentaje registrado es incorrecto.", dbePorcentajeDescontar},
        {{dbeImporteDescontar, dbemaxNumPromocion}, "importe", -999999, 999999, true,
         "El importe a descontar es incorrecto.", dbeImporteDescontar},
        {{dbeLlevese}, "cuantos_gratis", 0, 9999, false, "La cantidad registrada es incorrecta.", dbeLlevese},
    };
    for (const Revision& r : revisiones) {
        if (!r.campos.contains(campo))
            continue;
        data::Field& f = Datos()->FieldByName(QString::fromLatin1(r.columna));
        const double valor = r.redondea ? std::round(f.AsFloat()) : f.AsFloat();
        if (valor >= r.minimo && valor <= r.maximo)
            return true;
        ui::Message(QString::fromUtf8(r.mensaje));
        if (QWidget* caja = qobject_cast<QWidget*>(campo))
            caja->setFocus();
        return false;
    }
    return true;
}

// --- the catalogue protocol ------------------------------------------------------------------

QString TfrmCatPromocion::TextoAuditoriaRegistro() const
{
    // Prefers the code kept by EscribeControlesNoLigados, because after a deletion the data set
    // already stands on another promotion.
    return "Promoción: " + (codigo_.isEmpty() ? Codigo() : codigo_) + " ";
}

bool TfrmCatPromocion::RehusaOperacion(Operacion op)
{
    // Forgets the code of the previous operation, or the audit text of this one could name the
    // wrong promotion. The current page is noted before the operation starts, for DespuesDeIniciar
    // to return to.
    codigo_.clear();
    paginaAntes_ = PageControl->currentWidget();
    return TFrmCatalogo::RehusaOperacion(op);
}

bool TfrmCatPromocion::DespuesDeIniciar(Operacion op)
{
    // Estado is tested along with the operation, so the buttons open only if the addition or
    // change really began.
    const bool alta = op == Operacion::Nuevo && Estado == QLatin1String("ALTA");
    const bool modifica = op == Operacion::Editar && Estado == QLatin1String("MODIFICA");
    if (alta) {
        InicializaPromocion();
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    } else if (modifica) {
        // The code is the key of the row and of its counters and exceptions, so it stays closed
        // during a change.
        dbeClave->setEnabled(false);
        dbeDescripcion->setFocus();
        // F7 on the end-of-sale or counters page stays there
        if (paginaAntes_ == TabDescuentosFinVenta ||
            (paginaAntes_ == tabPromociones && GridPromocionesOtorgadas->rowCount() > 0))
            PageControl->setCurrentWidget(paginaAntes_);
    }
    btnAplicar->setEnabled(alta || modifica);
    btnCancelarPromocion->setEnabled(alta || modifica);
    HabilitaRejillas();
    return true;
}

// The edit is over when this runs, so the grids and buttons must close again.
void TfrmCatPromocion::AlCancelar(const QString&) { HabilitaRejillas(); }

void TfrmCatPromocion::HabilitaRejillas()
{
    const bool edita = Editando();
    btnAplicar->setEnabled(edita);
    btnCancelarPromocion->setEnabled(edita);
    // The branch exceptions open only in a change: they are stored under the promotion's code, and
    // a new promotion has no row of its own yet.
    dbgSucursales->FijaEditable(edita && !Codigo().isEmpty() && Estado == QLatin1String("MODIFICA"));
    dbgDescuentosFinVenta->FijaEditable(edita);
    // Outside editing the counters cannot be opened for typing. CambiaPorOtorgar tests Editando()
    // again before it writes.
    GridPromocionesOtorgadas->setEditTriggers(edita ? QAbstractItemView::DoubleClicked |
                                                          QAbstractItemView::EditKeyPressed |
                                                          QAbstractItemView::AnyKeyPressed
                                                    : QAbstractItemView::NoEditTriggers);
}

bool TfrmCatPromocion::Valida(QString&, QWidget*&)
{
    // Carries the unbound boxes into the data set. It refuses nothing itself; the conditions are
    // in Revisiones, through RevisaPromocion.
    GuardaCamposPromocion();
    return true;
}

bool TfrmCatPromocion::RevisaPromocion(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    // Collects what ValidaPromocion needs, taking the values from the fields and the weekdays from
    // their box. The answer is then turned into the control that should get the focus.
    PromocionCapturada p;
    p.codigo = d.FieldByName("cod_promocion").AsString();
    p.descripcion = d.FieldByName("descripcion").AsString();
    p.porcentaje = d.FieldByName("porcentaje").AsFloat();
    p.importe = d.FieldByName("importe").AsFloat();
    p.cuantosGratis = d.FieldByName("cuantos_gratis").AsInteger();
    p.diasSemana = edtDiasSemana->text();
    p.alta = Estado == QLatin1String("ALTA");
    // The conditions go from cheap to dear: the table is searched only for a new promotion whose
    // code is not blank.
    p.codigoExiste = p.alta && !p.codigo.trimmed().isEmpty() && DMCorvanta->ExistePromocion(p.codigo.trimmed());
    switch (ValidaPromocion(p, mensaje)) {
    case CampoPromocion::Ninguno:
        return true;
    case CampoPromocion::Codigo:
        // A missing code and a duplicate one both point to the key box. Only the duplicate clears
        // code and description, so that another promotion can be typed.
        if (p.codigoExiste) {
            d.FieldByName("cod_promocion").SetAsString(QString());
            d.FieldByName("descripcion").SetAsString(QString());
        }
        control = dbeClave;
        break;
    case CampoPromocion::Descripcion:
        control = dbeDescripcion;
        break;
    case CampoPromocion::Porcentaje:
        // A refused number goes back to 0 in the field; the Refresh after the switch brings the
        // controls into line with it.
        d.FieldByName("porcentaje").SetAsFloat(0);
        control = dbePorcentajeDescontar;
        break;
    case CampoPromocion::Importe:
        d.FieldByName("importe").SetAsFloat(0);
        control = dbeImporteDescontar;
        break;
    case CampoPromocion::CuantosGratis:
        d.FieldByName("cuantos_gratis").SetAsInteger(0);
        control = dbeLlevese;
        break;
    case CampoPromocion::DiasSemana:
        // Wrong letters are replaced by the full week. This box is unbound, so it is set directly.
        edtDiasSemana->setText(kDias);
        control = edtDiasSemana;
        break;
    }
    Ligas()->Refresh();
    return false;
}

// A deletion moves the data set off the promotion: keep what the steps after
// the row need.
void TfrmCatPromocion::EscribeControlesNoLigados()
{
    data::Query& d = *Datos();
    codigo_ = d.FieldByName("cod_promocion").AsString().trimmed();
    maximo_ = d.FieldByName("maximo").AsInteger();
    // OldValue is the maximum as it was before the edit. It is taken now because DespuesDelRenglon
    // runs after the row is written, and compares the two to decide whether the counters must
    // change.
    maximoAnterior_ = d.FieldByName("maximo").OldValue().toInt();
}

// After the row, inside the save's transaction: the counters and the change
// log; any failure rolls the row back with them, and browsing writes none.
bool TfrmCatPromocion::DespuesDelRenglon(data::Connection&, QString& error)
{
    QString accion;
    if (Editando()) {
        accion = QStringLiteral("A");
        // Raising the maximum from 5 to 8 sets the counters of this branch to 8 still to grant,
        // without subtracting those already granted. If the maximum did not change, the counters
        // keep what is left in them.
        if (Estado == QLatin1String("MODIFICA") && maximo_ != maximoAnterior_) {
            QString sql = "UPDATE promociones_otorgadas SET promociones_disponibles = " + QString::number(maximo_) +
                          " WHERE sucursal = " + data::Quote(gSucursal) +
                          " AND cod_promocion = " + data::Quote(codigo_);
            // With an article among the criteria, only the counter of that code and its two
            // attributes is changed; without one, the promotion's counters in this branch change
            // together.
            const QString llave = PrimeraPalabra(edtArticulo->text());
            if (!llave.isEmpty()) {
                QString codigo, a1, a2;
                DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
                sql += " and cod_articulo=" + data::Quote(codigo) + " and cod_atributo1=" + data::Quote(a1) +
                       " and cod_atributo2=" + data::Quote(a2);
            }
            // The first argument is false here and in AplicaCriteriosPromocion, where a
            // transaction is already open; the single updates from the grids pass true.
            if (!DMComun->EjecutaSQL(false, true, sql, error))
                return false;
        }
    } else if (Estado == QLatin1String("BAJA")) {
        accion = QStringLiteral("B");
        // No article is named, unlike the call in BorraOtorgada, which passes the code and
        // attributes of one row. A failure returns false, so the deletion of the promotion does
        // not stand without it.
        if (!BorraPromocionOtorgada(codigo_, QString(), QString(), QString())) {
            error = QStringLiteral("No se pudieron borrar las promociones otorgadas de la promoción ") + codigo_;
            return false;
        }
    }
    // Additions and changes are both logged as A and deletions as B. While browsing the text is
    // empty and nothing is logged.
    if (!accion.isEmpty())
        DMComun->RegistraModificacion(QStringLiteral("prom"), codigo_, QString(), accion, SucursalMatriz());
    return true;
}

// --- side lists ---------------------------------------------------------------------------------

void TfrmCatPromocion::AbreExcepciones()
{
    // Opens the exceptions of the promotion shown, in branch order. The query stays open, because
    // the grid works directly on it.
    QString error;
    DMComun->AbreConsulta(true, true, *qryExcepciones_,
                          "SELECT * FROM promociones_excepciones WHERE cod_promocion = " + data::Quote(Codigo()) +
                              " ORDER BY sucursal",
                          error);
}

void TfrmCatPromocion::AbreOtorgadas()
{
    // Keeps the itemChanged handler from taking the filling for typing. The flag is cleared at the
    // end without restoring an earlier value, so this must not be called from inside another
    // filling.
    llenando_ = true;
    GridPromocionesOtorgadas->setRowCount(0);
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    // Limited to the counters of this branch. The description comes from a join with the article
    // master, so a counter whose article is not there does not appear.
    const QString sql =
        data::dialect::DatePrefix(TipoBase()) +
        "SELECT po.sucursal,po.cod_promocion,po.cod_articulo,po.cod_atributo1,po.cod_atributo2, am.descripcion_larga,"
        " po.promociones_disponibles,po.promociones_otorgadas,po.fecha_aplicacion"
        " FROM promociones_otorgadas po, articulos_maestro am WHERE sucursal = " +
        data::Quote(gSucursal) + " AND cod_promocion = " + data::Quote(Codigo()) +
        " and po.cod_articulo=am.cod_articulo ORDER BY po.cod_articulo, po.cod_atributo1, po.cod_atributo2";
    // With no current promotion the statement is not run, and the grid stays as emptied above.
    if (!Codigo().isEmpty() && DMComun->AbreConsulta(true, true, q, sql, error)) {
        for (q.First(); !q.Eof(); q.Next()) {
            const int r = GridPromocionesOtorgadas->rowCount();
            GridPromocionesOtorgadas->insertRow(r);
            GridPromocionesOtorgadas->setItem(r, 0, Celda(q.FieldByName("cod_articulo").AsString().trimmed()));
            GridPromocionesOtorgadas->setItem(r, 1, Celda(q.FieldByName("cod_atributo1").AsString().trimmed()));
            GridPromocionesOtorgadas->setItem(r, 2, Celda(q.FieldByName("cod_atributo2").AsString().trimmed()));
            GridPromocionesOtorgadas->setItem(r, 3, Celda(q.FieldByName("descripcion_larga").AsString().trimmed()));
            // The one editable cell of the row, in column 4, which is the column the itemChanged
            // handler tests. Moving it means changing both places.
            GridPromocionesOtorgadas->setItem(r, 4, Celda(q.FieldByName("promociones_disponibles").AsString(), true));
            GridPromocionesOtorgadas->setItem(r, 5, Celda(q.FieldByName("promociones_otorgadas").AsString()));
            GridPromocionesOtorgadas->setItem(
                r, 6, Celda(q.FieldByName("fecha_aplicacion").AsDateTime().date().toString("dd/MM/yyyy")));
        }
    }
    q.Close();
    llenando_ = false;
}

bool TfrmCatPromocion::CambiaPorOtorgar(int renglon, int disponibles)
{
    // Outside editing, or for a row that is not there, it returns false, and the itemChanged
    // handler then puts the stored count back.
    if (!Editando() || renglon < 0 || renglon >= GridPromocionesOtorgadas->rowCount())
        return false;
    // the list is a join: the counter is written on its own key
    QString error;
    // Takes the key from the first three cells of the row, article and two attributes, along with
    // this branch and the promotion. The granted count is left as it is.
    const bool ok = DMComun->EjecutaSQL(
        true, true,
        "UPDATE promociones_otorgadas SET promociones_disponibles = " + QString::number(disponibles) +
            " WHERE sucursal = " + data::Quote(gSucursal) + " AND cod_promocion = " + data::Quote(Codigo()) +
            " AND cod_articulo = " + data::Quote(GridPromocionesOtorgadas->item(renglon, 0)->text()) +
            " AND cod_atributo1 = " + data::Quote(GridPromocionesOtorgadas->item(renglon, 1)->text()) +
            " AND cod_atributo2 = " + data::Quote(GridPromocionesOtorgadas->item(renglon, 2)->text()),
        error);
    return ok;
}

bool TfrmCatPromocion::BorraOtorgada(int renglon)
{
    // Also covers an empty grid, whose current row is -1.
    if (!Editando() || renglon < 0 || renglon >= GridPromocionesOtorgadas->rowCount())
        return false;
    if (!PreguntaSN(0, "Desea eliminar la promoción otorgada al artículo\r\n" +
                           GridPromocionesOtorgadas->item(renglon, 3)->text() + " ?", ui::Answer::No))
        return false;
    const bool ok = BorraPromocionOtorgada(Codigo(), GridPromocionesOtorgadas->item(renglon, 0)->text(),
                                           GridPromocionesOtorgadas->item(renglon, 1)->text(),
                                           GridPromocionesOtorgadas->item(renglon, 2)->text());
    // Read again whether or not the deletion worked, so the grid shows what the table holds.
    AbreOtorgadas();
    return ok;
}

void TfrmCatPromocion::AbreArticulosPromocionados()
{
    // With sorting on, placing an item in the sorted column moves the row at once, and the next
    // cells of r would land in another article's row. Turning it on again at the end sorts the
    // finished list.
    dbgUtilizacion->setSortingEnabled(false);
    dbgUtilizacion->setRowCount(0);
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    // Not limited to a branch. A row qualifies if either column holds the promotion, so the other
    // one may be empty or name a different promotion.
    const QString sql =
        "SELECT cod_promocion as Normal,cod_promocion_fija as Fija,ae.cod_articulo,cod_atributo1 as Atr1,"
        "cod_atributo2 as Atr2,am.descripcion_larga,precio_venta,existencia"
        " FROM articulos_existencias ae, articulos_maestro am WHERE ae.cod_articulo=am.cod_articulo and "
        "(cod_promocion=" +
        data::Quote(Codigo()) + " OR cod_promocion_fija=" + data::Quote(Codigo()) + ") ORDER BY ae.cod_articulo";
    if (!Codigo().isEmpty() && DMComun->AbreConsulta(true, true, q, sql, error)) {
        for (q.First(); !q.Eof(); q.Next()) {
            const int r = dbgUtilizacion->rowCount();
            dbgUtilizacion->insertRow(r);
            // Cells are filled by position, so the order of the selected columns must match the
            // eight headings. CancelaArticuloPromocionado also reads them by number.
            for (int c = 0; c < 8; ++c)
                dbgUtilizacion->setItem(r, c, Celda(q.Fields(c).AsString().trimmed()));
        }
    }
    q.Close();
    dbgUtilizacion->setSortingEnabled(true);
}

bool TfrmCatPromocion::CancelaArticuloPromocionado(int renglon)
{
    if (renglon < 0 || renglon >= dbgUtilizacion->rowCount())
        return false;
    // outside a change of the promotion the right is asked every time
    if (!Editando() && !TieneDerecho(gUsuario, kFuncionModifica))
        return false;
    // Read by position: 0 and 1 the two promotions, 2 the article, 5 its description; the
    // attributes in 3 and 4 complete the key further down.
    const QString normal = dbgUtilizacion->item(renglon, 0)->text();
    const QString fija = dbgUtilizacion->item(renglon, 1)->text();
    const QString articulo = dbgUtilizacion->item(renglon, 2)->text();
    const QString descripcion = dbgUtilizacion->item(renglon, 5)->text();
    QString columna;
    if (!normal.isEmpty() && !fija.isEmpty()) {
        // With both kinds present the user picks which one to take off. Answers 3 and 0, the last
        // button and a closed dialog, leave columna empty, so nothing is cancelled.
        const int opcion = TresOpciones("Cancelar promoción de " + descripcion,
                                        {QStringLiteral("Normal"), QStringLiteral("Fija"), QStringLiteral("No cancelar")});
        if (opcion == 1)
            columna = QStringLiteral("cod_promocion");
        else if (opcion == 2)
            columna = QStringLiteral("cod_promocion_fija");
    } else if (!normal.isEmpty()) {
        if (PreguntaSN(0, "Desea cancelar la promoción normal " + normal + " del artículo " + "\r\n" + descripcion + "?", ui::Answer::No))
            columna = QStringLiteral("cod_promocion");
    } else if (!fija.isEmpty()) {
        if (PreguntaSN(0, "Desea cancelar la promoción fija " + fija + " del artículo " + "\r\n" + descripcion + "?", ui::Answer::No))
            columna = QStringLiteral("cod_promocion_fija");
    }
    if (columna.isEmpty())
        return false;
    QString error;
    // The column name is one of the two constants chosen above, and the values go through Quote.
    // The key is the article with its attributes, with no branch in it.
    const bool ok = DMComun->EjecutaSQL(
        true, true,
        "UPDATE articulos_existencias  SET " + columna + "=" + data::Quote(QString()) +
            " WHERE cod_articulo=" + data::Quote(articulo) + " AND cod_atributo1=" +
            data::Quote(dbgUtilizacion->item(renglon, 3)->text()) +
            " AND cod_atributo2=" + data::Quote(dbgUtilizacion->item(renglon, 4)->text()),
        error);
    if (ok) {
        AbreArticulosPromocionados();
        // The cancelled row may have left the list, so the cursor stays at the same place or goes
        // to the new last row: position 4 of five rows becomes 3 when four remain.
        dbgUtilizacion->setCurrentCell(qMin(renglon, dbgUtilizacion->rowCount() - 1), 0);
    }
    return ok;
}

// --- applying to articles ----------------------------------------------------------------------

bool TfrmCatPromocion::AplicaCancelaPromocion(const QString& accion)
{
    if (!Editando())
        return false;
    // The criteria come from the boxes as they stand, not from the saved row, and the change to
    // the articles is committed on its own. It does not wait for the promotion to be saved.
    CriteriosPromocion c;
    c.accion = accion;
    c.codigo = Datos()->FieldByName("cod_promocion").AsString().trimmed();
    c.fija = rbFija->isChecked();
    c.articulo = PrimeraPalabra(edtArticulo->text());
    c.provedor = PrimeraPalabra(edtProveedor->text());
    for (int n = 0; n < 6; ++n)
        c.categorias[n] = PrimeraPalabra(edtCategorias[n]->text());
    c.definicion = PrimeraPalabra(cmbCategoria->currentText());
    c.categoria = PrimeraPalabra(edtCategoria->text());
    c.maximo = Datos()->FieldByName("maximo").AsInteger();
    const bool aplica = accion == QLatin1String("Aplicar");
    QString error;
    bool avisado = false;
    const bool ok = AplicaCriteriosPromocion(c, error, avisado);
    // avisado means the user has already been told or has said no, so a second message would be
    // out of place.
    if (!ok && !avisado)
        ui::Message((aplica ? "No se pudo aplicar la promoción: " : "No se pudo cancelar la promoción: ") + error);
    if (ok)
        ui::Message(aplica ? QStringLiteral("La promoción ha sido aplicada.")
                           : QStringLiteral("La promoción ha sido cancelada."));
    // Both lists are read again after a failure as well, so they show what is stored.
    AbreOtorgadas();
    AbreArticulosPromocionados();
    return ok;
}

bool AplicaCriteriosPromocion(const CriteriosPromocion& c, QString& error, bool& avisado)
{
    const bool aplica = c.accion == QLatin1String("Aplicar");
    // asked before the transaction: the stock rows it writes are the
    // tills' to sell from while the user thinks
    avisado = true;   // no criterion (told) or his no
    // The question belongs to the CATALOGOS module; in others the criteria are applied without
    // asking.
    if (gModulo == QLatin1String("CATALOGOS")
        && !PreguntaAplicaPromocion(c.accion, c.codigo, c.articulo, c.provedor, c.categorias[0], c.categorias[1],
                                    c.categorias[2], c.categorias[3], c.categorias[4], c.categorias[5],
                                    c.fija ? 1 : 0))
        return false;
    avisado = false;
    data::Connection* conexion = DMComun ? DMComun->Conexion0() : nullptr;
    // A missing connection gives an empty error text. When BeginTrans fails there is nothing to
    // roll back, so it returns directly.
    if (!conexion || !conexion->BeginTrans()) {
        error = conexion ? conexion->LastError() : QString();
        return false;
    }
    // one transaction: the audit row, the statements and this branch's
    // counters stand or fall together
    bool ok = AplicaPromocion(c.accion, c.codigo, aplica ? c.codigo : QString(), c.articulo, c.provedor,
                              c.categorias[0], c.categorias[1], c.categorias[2], c.categorias[3], c.categorias[4],
                              c.categorias[5], c.definicion, c.categoria, c.fija ? 1 : 0, &error);
    // Counters are created for a promotion with a limit, when it is applied. A maximum of 0 or
    // less, or a cancellation, skips this part.
    if (ok && aplica && c.maximo > 0) {
        QDateTime hoy;
        DMComun->FechaHoraServidor(hoy);
        const QString disponibles = QString::number(c.maximo);
        // Common start of the two insertions, up to the article code. Each one adds attributes,
        // count available, 0 granted and the date, in the order of the column list.
        const QString insercion = data::dialect::DatePrefix(TipoBase()) +
                                  " INSERT INTO promociones_otorgadas (sucursal, cod_promocion, cod_articulo, "
                                  "cod_atributo1, cod_atributo2, promociones_disponibles, promociones_otorgadas, "
                                  "fecha_aplicacion) SELECT " +
                                  data::Quote(gSucursal) + ", " + data::Quote(c.codigo) + ", am.cod_articulo, ";
        const QString fecha = data::dialect::DateLiteral(hoy.date());
        QStringList sentencias;
        if (!c.articulo.isEmpty()) {
            QString codigo, a1, a2;
            DMComun->SeparaLlaveArticulo(c.articulo, codigo, a1, a2);
            // Names the columns without an alias, because it serves both the plain UPDATE and the
            // inner SELECT of the insertion.
            const QString llave = " AND cod_articulo = " + data::Quote(codigo) + " AND cod_atributo1 = " +
                                  data::Quote(a1) + " AND cod_atributo2 = " + data::Quote(a2);
            // The update goes before the insertion, and the pair covers both cases: with a maximum
            // of 5, an existing counter gets 5 available and keeps its granted count, while a
            // missing one is created with 5 and 0.
            sentencias << "UPDATE promociones_otorgadas SET promociones_disponibles = " + disponibles +
                              " WHERE sucursal = " + data::Quote(gSucursal) +
                              " AND cod_promocion = " + data::Quote(c.codigo) + llave;
            sentencias << insercion + data::Quote(a1) + ", " + data::Quote(a2) + ", " + disponibles + ", 0, " + fecha +
                              " FROM articulos_maestro am WHERE am.cod_articulo = " + data::Quote(codigo) +
                              " AND NOT EXISTS (SELECT 1 FROM promociones_otorgadas WHERE sucursal = " +
                              data::Quote(gSucursal) + " AND cod_promocion = " + data::Quote(c.codigo) + llave + ")";
        }
        // Supplier and categories are joined with AND, so an article must meet those given; the
        // empty ones are left out. Category n + 1 goes to the column with that number, so the
        // third box filters on cod_cate3.
        QString filtros;
        if (!c.provedor.isEmpty())
            filtros += " AND am.cod_provedor = " + data::Quote(c.provedor);
        for (int n = 0; n < 6; ++n)
            if (!c.categorias[n].isEmpty())
                filtros += " AND am.cod_cate" + QString::number(n + 1) + " = " + data::Quote(c.categorias[n]);
        if (!filtros.isEmpty()) {
            // every matching article's counter with empty attributes: the
            // granted count of an existing one is left as it is
            const QString llave = " po.sucursal = " + data::Quote(gSucursal) + " AND po.cod_promocion = " +
                                  data::Quote(c.codigo) + " AND po.cod_atributo1 = '' AND po.cod_atributo2 = ''";
            // The two texts do the same work for different database engines: one takes UPDATE with
            // a FROM clause, the other lists both tables before SET. A change in one must be made
            // in the other.
            sentencias << data::dialect::Pick(
                TipoBase(),
                "UPDATE promociones_otorgadas SET promociones_disponibles = " + disponibles +
                    " FROM promociones_otorgadas po, articulos_maestro am WHERE po.cod_articulo = am.cod_articulo AND" +
                    llave + filtros,
                "UPDATE promociones_otorgadas po, articulos_maestro am SET po.promociones_disponibles = " +
                    disponibles + " WHERE po.cod_articulo = am.cod_articulo AND" + llave + filtros);
            // Creates the counters that the update did not find. The 1 = 1 lets the filters
            // follow, since each begins with AND.
            sentencias << insercion + "'', '', " + disponibles + ", 0, " + fecha +
                              " FROM articulos_maestro am WHERE 1 = 1" + filtros +
                              " AND NOT EXISTS (SELECT 1 FROM promociones_otorgadas po WHERE po.cod_articulo = "
                              "am.cod_articulo AND" +
                              llave + ")";
        }
        // Stops at the first failure, with its message in error; the rollback below then undoes
        // the earlier statements too.
        for (const QString& sql : sentencias) {
            ok = DMComun->EjecutaSQL(false, true, sql, error);
            if (!ok)
                break;
        }
    }
    // A failed commit counts as a failure of the whole. Its message is taken before the rollback,
    // which could replace the connection's last error.
    if (ok && !conexion->CommitTrans()) {
        ok = false;
        error = conexion->LastError();
    }
    if (!ok)
        conexion->RollbackTrans();
    return ok;
}

// --- report ----------------------------------------------------------------------------------------

void TfrmCatPromocion::LlenaRangoPromociones()
{
    // Called when the filter page is entered, so promotions added since the last visit are in the
    // lists, and also on a click on the box for all of them.
    LlenaRango(rango, *DMCorvanta->qryTemp,
               QStringLiteral("SELECT cod_promocion, descripcion FROM promociones ORDER BY cod_promocion"));
}

void TfrmCatPromocion::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    // The query is opened for the chosen range, with p as the alias of the table. If it cannot be
    // opened, no report is printed.
    const bool abierta = AbreDatosDelRango(q, rango, QStringLiteral("p"));
    if (!abierta) {
        q.Close();
        return;
    }
    report::Report r;
    r.title = QStringLiteral("Catálogo de promociones");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Código inicial: " + rango.TextoInicial().trimmed(),
                       "Código final  : " + rango.TextoFinal().trimmed()});
    // "En la compra de, gratis": 3 x 1 ART01, the quantities and the free article
    const report::Expression compra = [](const report::DataSource& d) {
        // Going through a double drops useless decimals, so a stored 3.00 prints as 3 and the text
        // reads "3 x 1 ART01".
        const auto cantidad = [&d](const char* campo) {
            return QString::number(d.Value(QLatin1String(campo)).toDouble());
        };
        return QVariant(cantidad("cantidad_origen") + " x " + cantidad("cantidad_destino") + " " +
                        d.Value(QStringLiteral("articulo_destino")).toString().trimmed());
    };
    // each column as wide as its longest value (a date with its time, an
    // amount of six figures, a whole article code) or its title, the
    // description taking what is left of the page; two titles stand over
    // two lines, "Período aplicación" over both dates
    report::Band& titulos = AgregaColumnasReporte(r,
                          {{"Código", "cod_promocion", 0, 56},
                           {"Descripción", "descripcion", 60, 134},
                           {"%", "porcentaje", 198, 44, true},
                           {"Descuento", "importe", 246, 72, true},
                           {"Gratis", "cantidad_destino", 322, 42, true},
                           {"En la compra de, gratis", {}, 368, 160, false, {}, compra},
                           {"Inicia", "fecha_hora_inicio", 532, 110},
                           {"Termina", "fecha_hora_fin", 646, 110},
                           {"Solo horas", "verifica_solo_horas", 760, 56},
                           {"Categoría 1", "cod_cate1", 820, 60},
                           {"Precio mínimo", "precio_minimo", 884, 76, true}},
                          34, 18, 16);
    // Columns are separated by 4 units and end at 884 + 76 = 960. The upper titles repeat
    // positions from the list above: 224 is the width of both dates and the gap, 110 + 4 + 110.
    // Moving a column means moving its upper title too.
    const auto encima = [&titulos](const QString& texto, double left, double ancho, report::Align alinea) {
        report::Item i;
        i.text = texto;
        i.left = left;
        i.width = ancho;
        i.align = alinea;
        i.font.bold = true;
        titulos.Add(i);
    };
    encima(QStringLiteral("Importe"), 246, 72, report::Align::Right);
    encima(QStringLiteral("Período aplicación"), 532, 224, report::Align::Center);
    // The query must still be open here, since the rows are read from it while printing; it is
    // closed afterwards.
    ImprimeReporte(r, q);
    q.Close();
}
