/*
 * Shows one customer's record in a modal dialog and writes it back to table clientes as an update
 * or an insert. PideDatosCliente sets the permission fields and the customer number first, then
 * calls FormShow, which reads them, and then runs the dialog. CargaCliente is the central step:
 * leaving a key box or choosing from a search turns the key into a customer number, and the row
 * found by number and SucursalCliente fills the boxes. Guarda checks the boxes, writes inside a
 * transaction and looks the customer up again. DMComun's datasets are shared with the rest of the
 * program, so the position they are left on is part of the result.
 */
#include "pos/customers/CvnPideDatosCliente.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnConsulta.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

namespace {

// Laid out like the items LlenaListas adds, with the number padded to 9 and then the name, so the
// code 0 is read from it in the same way as from a listed group.
const QString kSinGrupo = RellenaDerecha(QStringLiteral("0"), 9) + "No pertenece a ningún grupo";

// Gives an empty text when the general settings are closed, have no row or lack the column, so a
// caller can't tell these cases apart. FormShow takes an empty head office as there being none.
QString Generales(const char* campo)
{
    const data::DataSet& g = *DMComun->DataGenerales;
    if (!g.Active() || g.IsEmpty())
        return QString();
    const data::Field* f = g.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A column that the dataset lacks reads as empty instead of failing. The trim drops the padding of
// fixed-width columns, which would otherwise break comparisons such as the one on ultimoAlterno_.
QString Texto(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A column that the dataset lacks reads as 0, the same as a stored zero.
double Numero(const data::DataSet& d, const char* campo)
{
    const data::Field* f = d.FindField(QLatin1String(campo));
    return f ? f->AsFloat() : 0;
}

// For display only: the result follows gFormatoImporte, and the saved limits come from the fields
// Limite1 and Limite2, not from this text.
QString Importe(double valor) { return data::FormatFloat(gFormatoImporte, valor); }

// A number as the dialog shows it while typing: no thousand separators.
QString Simple(double valor) { return QString::number(valor, 'f', 2).remove(QRegularExpression("\\.?0+$")); }

// Tells only whether the text is a whole number. The range is left to the caller: Guarda refuses
// anything below 1 itself.
bool EsEntero(const QString& texto, int& valor)
{
    valor = 0;
    return LeeEnteroCapturado(texto, valor);
}

} // namespace

// A blank box is a valid 0, while text that is no number gives false and also sets 0. So the
// return value, not the number, tells a wrong entry from an empty one: "" gives true and 0, "abc"
// gives false and 0.
bool LeeNumeroCaptura(const QString& texto, double& valor)
{
    valor = 0;
    if (texto.trimmed().isEmpty())
        return true;
    const std::optional<double> v = data::ParseTypedNumber(texto, -1);
    valor = v.value_or(0);
    return v.has_value();
}

// Speaks of the last error on the connection, so it has to be asked right after the failed
// statement, before another one runs on the same connection.
bool EsLlaveDuplicada(const data::Connection& conexion)
{
    return conexion.LastErrorIsDuplicateKey();
}

// Takes the highest number of the branch plus one, for example 42 after 41, while asking for a
// range lock. Such a lock lasts no longer than the transaction, so the caller must have one open
// and must insert before ending it; otherwise another till could take the same number in between.
bool SiguienteNumeroClienteBloqueado(data::Connection& conexion, const QString& sucursal,
                                     int& numero, QString& error)
{
    numero = 0;
    const data::Kind tipo = conexion.DatabaseKind();
    const QString sql = data::dialect::LockedSelect(tipo, "max(numero_cliente) as ultimo",
                                                    "clientes", " where sucursal=" + data::Quote(sucursal),
                                                    data::dialect::LockHint::Range);
    data::Query q(&conexion);
    q.SetSQL(sql);
    if (!q.Open()) {
        error = q.LastError();
        return false;
    }
    // A maximum without grouping returns one row even for a branch with no customers, with a null
    // value in it. The first number 1 then comes from the null read as 0, not from the IsEmpty
    // case.
    numero = q.IsEmpty() ? 1 : q.Fields(0).AsInteger() + 1;
    return true;
}

// --- the dialog ------------------------------------------------------------------------

QLineEdit* TFrmPideAltasCliente::Caja(QWidget* padre, const char* nombre, int limite,
                                      bool mayusculas)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(QLatin1String(nombre));
    // every character its column holds, upper-cased where the field is
    c->setValidator(new TValidaMayusculas(limite, c, mayusculas, TUsoCaja::Dato));
    c->setMaxLength(limite);
    // Sends the keys and the loss of focus of each box made here to eventFilter, which moves
    // between boxes and starts the look-ups. A box created without Caja would have neither.
    c->installEventFilter(this);
    return c;
}

// Builds the widgets and their connections but reads no data. The permission fields are not yet
// set at this point, so enabling and loading wait for FormShow.
TFrmPideAltasCliente::TFrmPideAltasCliente(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideAltasCliente"));
    setWindowTitle(QStringLiteral("Datos Gererales del Cliente"));
    auto* diseno = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    diseno->addLayout(arriba);

    grbId = new QGroupBox(QStringLiteral("Id. Cliente"), this);
    grbId->setObjectName(QStringLiteral("grbId"));
    auto* fId = new QFormLayout(grbId);
    edtNumero = Caja(grbId, "edtNumero", 10, true);
    edtSucursal = Caja(grbId, "edtSucursal", 15, true);
    edtRfc = Caja(grbId, "edtRfc", 15, true);
    edtTarjetaCF = Caja(grbId, "edtTarjetaCF", 16, false);
    edtAlterno = Caja(grbId, "edtAlterno", 8, true);
    chkGeneraNuevo = new QCheckBox(QStringLiteral("Generar Nuevo Cliente"), grbId);
    chkGeneraNuevo->setObjectName(QStringLiteral("chkGeneraNuevo"));
    fId->addRow(QStringLiteral("Número"), edtNumero);
    fId->addRow(QStringLiteral("Sucursal"), edtSucursal);
    fId->addRow(QStringLiteral("RFC"), edtRfc);
    fId->addRow(QStringLiteral("No. Frecuente"), edtTarjetaCF);
    fId->addRow(QStringLiteral("No. Alterno"), edtAlterno);
    fId->addRow(chkGeneraNuevo);
    arriba->addWidget(grbId);

    grbFiscal = new QGroupBox(QStringLiteral("Dirección Fiscal"), this);
    grbFiscal->setObjectName(QStringLiteral("grbFiscal"));
    auto* fFiscal = new QFormLayout(grbFiscal);
    edtNombre = Caja(grbFiscal, "edtNombre", 60, true);
    edtCalle = Caja(grbFiscal, "edtCalle", 60, false);
    edtColonia = Caja(grbFiscal, "edtColonia", 60, false);
    edtDelegacion = Caja(grbFiscal, "edtDelegacion", 60, false);
    edtCiudad = Caja(grbFiscal, "edtCiudad", 60, true);
    edtCodigoPostal = Caja(grbFiscal, "edtCodigoPostal", 5, true);
    edtTelefono = Caja(grbFiscal, "edtTelefono", 15, true);
    chkMismaEntrega = new QCheckBox(QStringLiteral("Sugiere Misma Entrega"), grbFiscal);
    chkMismaEntrega->setObjectName(QStringLiteral("chkMismaEntrega"));
    fFiscal->addRow(QStringLiteral("Nombre"), edtNombre);
    fFiscal->addRow(QStringLiteral("Calle"), edtCalle);
    fFiscal->addRow(QStringLiteral("Colonia"), edtColonia);
    fFiscal->addRow(QStringLiteral("Delegación"), edtDelegacion);
    fFiscal->addRow(QStringLiteral("Ciudad"), edtCiudad);
    fFiscal->addRow(QStringLiteral("C.Postal"), edtCodigoPostal);
    fFiscal->addRow(QStringLiteral("Teléfono"), edtTelefono);
    fFiscal->addRow(chkMismaEntrega);
    arriba->addWidget(grbFiscal);

    grbEntrega = new QGroupBox(QStringLiteral("Dirección Entrega"), this);
    grbEntrega->setObjectName(QStringLiteral("grbEntrega"));
    auto* fEntrega = new QFormLayout(grbEntrega);
    edtCalleEntrega = Caja(grbEntrega, "edtCalleEntrega", 60, false);
    edtColoniaEntrega = Caja(grbEntrega, "edtColoniaEntrega", 60, false);
    edtDelegacionEntrega = Caja(grbEntrega, "edtDelegacionEntrega", 60, false);
    edtCiudadEntrega = Caja(grbEntrega, "edtCiudadEntrega", 60, true);
    edtCodigoPostalEntrega = Caja(grbEntrega, "edtCodigoPostalEntrega", 5, true);
    fEntrega->addRow(QStringLiteral("Calle"), edtCalleEntrega);
    fEntrega->addRow(QStringLiteral("Colonia"), edtColoniaEntrega);
    fEntrega->addRow(QStringLiteral("Delegación"), edtDelegacionEntrega);
    fEntrega->addRow(QStringLiteral("Ciudad"), edtCiudadEntrega);
    fEntrega->addRow(QStringLiteral("C.Postal"), edtCodigoPostalEntrega);
    arriba->addWidget(grbEntrega);

    grbDatos = new QGroupBox(QStringLiteral("Datos cliente"), this);
    grbDatos->setObjectName(QStringLiteral("grbDatos"));
    auto* gDatos = new QGridLayout(grbDatos);
    cmbGrupo = new QComboBox(grbDatos);
    cmbGrupo->setObjectName(QStringLiteral("cmbGrupo"));
    // Editable because CargaCliente writes text that may not be among the items, such as the bare
    // number of a group it can't find. Guarda therefore checks the code again before saving.
    cmbGrupo->setEditable(true);
    cmbVendedor = new QComboBox(grbDatos);
    cmbVendedor->setObjectName(QStringLiteral("cmbVendedor"));
    cmbVendedor->setEditable(true);
    cmbEstatus = new QComboBox(grbDatos);
    cmbEstatus->setObjectName(QStringLiteral("cmbEstatus"));
    // The first letter of each item is the code stored in status: CargaCliente finds the item by
    // it and Guarda saves just that letter. A new status needs a first letter of its own.
    cmbEstatus->addItems({QStringLiteral("A  ACTIVO"), QStringLiteral("N  NO ACTIVO"),
                          QStringLiteral("S  SOLO PAGOS"), QStringLiteral("R  PAGOS RESTRINGIDOS")});
    // the lists are boxes too: the arrows and Enter walk them (Alt+Down opens one)
    for (QComboBox* c : {cmbGrupo, cmbVendedor, cmbEstatus})
        c->installEventFilter(this);
    edtNombreComercial = Caja(grbDatos, "edtNombreComercial", 60, false);
    edtContacto1 = Caja(grbDatos, "edtContacto1", 50, false);
    edtContacto2 = Caja(grbDatos, "edtContacto2", 50, false);
    edtCorreo = Caja(grbDatos, "edtCorreo", 180, false);
    edtLimite1 = Caja(grbDatos, "edtLimite1", 12, false);
    edtLimite2 = Caja(grbDatos, "edtLimite2", 12, false);
    edtDiasCredito = Caja(grbDatos, "edtDiasCredito", 3, false);
    edtArea = Caja(grbDatos, "edtArea", 6, true);
    edtDescuento = Caja(grbDatos, "edtDescuento", 6, false);
    edtBonificacion = Caja(grbDatos, "edtBonificacion", 12, false);
    edtSaldo1 = Caja(grbDatos, "edtSaldo1", 12, false);
    edtSaldo2 = Caja(grbDatos, "edtSaldo2", 12, false);
    edtPuntosAcumulados = Caja(grbDatos, "edtPuntosAcumulados", 12, false);
    edtPuntosUtilizados = Caja(grbDatos, "edtPuntosUtilizados", 12, false);
    // Balances and points are shown but never taken from these boxes: the update in Guarda doesn't
    // name their columns, so saving a known customer leaves them as they are.
    for (QLineEdit* c : {edtSaldo1, edtSaldo2, edtPuntosAcumulados, edtPuntosUtilizados})
        c->setReadOnly(true);
    // the columns the save writes each box into
    const std::pair<QLineEdit*, const char*> columnas[] = {
        {edtRfc, "rfc"}, {edtTarjetaCF, "tarjeta_cf"}, {edtAlterno, "codigo_alterno"},
        {edtNombre, "nombre"}, {edtCalle, "direccion"}, {edtColonia, "colonia"},
        {edtDelegacion, "delegacion"}, {edtCiudad, "ciudad"}, {edtCodigoPostal, "codigo_postal"},
        {edtTelefono, "telefono"}, {edtCalleEntrega, "direccion_entrega"},
        {edtColoniaEntrega, "colonia_entrega"}, {edtDelegacionEntrega, "delegacion_entrega"},
        {edtCiudadEntrega, "ciudad_entrega"}, {edtCodigoPostalEntrega, "codigo_postal_entrega"},
        {edtNombreComercial, "nombre_comercial"}, {edtContacto1, "contacto1"},
        {edtContacto2, "contacto2"}, {edtCorreo, "email"}, {edtArea, "area_pertenece"}};
    // The pairs have to agree with the columns that Guarda writes, where the names differ from
    // those of the boxes: edtCalle goes to direccion and edtCorreo to email.
    for (const auto& [caja, columna] : columnas)
        data::DeclareColumn(caja, QStringLiteral("clientes"), QString::fromLatin1(columna));
    // The order of this list sets both the place in the grid and the Tab order. The two points
    // boxes must stay last, because the code below splits them off by position.
    const QList<QPair<QString, QWidget*>> datos = {
        {"Grupo", cmbGrupo},
        {"Nombre Comercial", edtNombreComercial},
        {"Contacto 1", edtContacto1},
        {"Contacto 2", edtContacto2},
        {"Correo", edtCorreo},
        {"Límite Crédito 1", edtLimite1},
        {"Límite Crédito 2", edtLimite2},
        {"Días de Crédito", edtDiasCredito},
        {"Area pertenece", edtArea},
        {"% Descuento", edtDescuento},
        {"Bonificación", edtBonificacion},
        {"Saldo 1", edtSaldo1},
        {"Saldo 2", edtSaldo2},
        {"Estatus", cmbEstatus},
        {"Vendedor", cmbVendedor},
        {"Acumulados", edtPuntosAcumulados},
        {"Utilizados", edtPuntosUtilizados},
    };
    // the loyalty points, the last two, in a group of their own
    auto* grbPuntos = new QGroupBox(QStringLiteral("Puntos Frecuentes"), grbDatos);
    grbPuntos->setObjectName(QStringLiteral("grbPuntos"));
    auto* gPuntos = new QGridLayout(grbPuntos);
    // With 17 entries this is 15, so entries 15 and 16 go to the points group and 0 to 14 to the
    // main grid.
    const int puntos = int(datos.size()) - 2;
    for (int i = 0; i < datos.size(); ++i) {
        auto* l = new QLabel(datos[i].first, grbDatos);
        // The buddy is also how FormShow finds the label of a box that it disables, not just a
        // target for a shortcut key.
        l->setBuddy(datos[i].second);
        if (i >= puntos) {
            gPuntos->addWidget(l, i - puntos, 0);
            gPuntos->addWidget(datos[i].second, i - puntos, 1);
            continue;
        }
        // Nine rows to a column, each column taking two grid columns for label and box. Entry 8
        // lands on row 8 in columns 0 and 1, entry 9 on row 0 in columns 2 and 3, and entry 14 on
        // row 5.
        gDatos->addWidget(l, i % 9, (i / 9) * 2);
        gDatos->addWidget(datos[i].second, i % 9, (i / 9) * 2 + 1);
    }
    // For puntos = 15 this is row 6, column 2, three rows high and two columns wide: the space
    // left under entry 14 on row 5. Adding entries moves it, and the span of 3 must still fit in
    // the nine rows.
    gDatos->addWidget(grbPuntos, puntos % 9, (puntos / 9) * 2, 3, 2);
    // Tab down each column of the group, then on to the next one
    for (int i = 0; i + 1 < datos.size(); ++i)
        setTabOrder(datos[i].second, datos[i + 1].second);
    diseno->addWidget(grbDatos);

    auto* botones = new QHBoxLayout;
    btnBuscar = new QPushButton(QStringLiteral("F2 Busca"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnBuscar->setToolTip(QStringLiteral("Búsqueda de artículos"));
    // Keeps btnAceptar as the default button of the dialog while this one has the focus.
    btnBuscar->setAutoDefault(false);
    btnAceptar = new QPushButton(QStringLiteral("F10 Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setAutoDefault(false);
    botones->addWidget(btnBuscar);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    diseno->addLayout(botones);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { reject(); });
    // Copies the fiscal address once, at the moment of ticking. Later changes to the fiscal boxes
    // are not carried over, and unticking leaves the copy in place; to copy again the box must be
    // unticked and ticked.
    connect(chkMismaEntrega, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado)
            return;
        edtCalleEntrega->setText(edtCalle->text());
        edtColoniaEntrega->setText(edtColonia->text());
        edtDelegacionEntrega->setText(edtDelegacion->text());
        edtCiudadEntrega->setText(edtCiudad->text());
        edtCodigoPostalEntrega->setText(edtCodigoPostal->text().left(5));
    });
    // Turns the loaded customer into a draft for a new one: name, RFC and fiscal address stay,
    // while the number, card, alternate code, delivery address and points are emptied. The blank
    // number is what makes Guarda ask for the next one.
    connect(chkGeneraNuevo, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado)
            return;
        for (QLineEdit* c : {edtCalleEntrega, edtColoniaEntrega, edtDelegacionEntrega,
                             edtCiudadEntrega, edtCodigoPostalEntrega, edtTarjetaCF, edtAlterno,
                             edtPuntosAcumulados, edtPuntosUtilizados, edtNumero})
            c->clear();
    });
    // the menu's entries carry the keys
    mnuBuscar = new QAction(QStringLiteral("Buscar"), this);
    mnuBuscar->setObjectName(QStringLiteral("mnuBuscar"));
    mnuBuscar->setShortcut(QKeySequence(Qt::Key_F2));
    // The enabled test repeats what FormShow sets on the action itself, so the key can't open a
    // search that the button doesn't allow.
    connect(mnuBuscar, &QAction::triggered, this, [this] {
        if (btnBuscar->isEnabled())
            Buscar();
    });
    mnuGuardar = new QAction(QStringLiteral("Guardar y salir"), this);
    mnuGuardar->setObjectName(QStringLiteral("mnuGuardar"));
    mnuGuardar->setShortcut(QKeySequence(Qt::Key_F10));
    connect(mnuGuardar, &QAction::triggered, this, [this] {
        if (btnAceptar->isEnabled()) {
            // A shortcut doesn't move the focus, so the box being typed in would not get its
            // focus-out handling. Moving it here runs that handling before accept sets guardando_,
            // which suppresses it.
            btnAceptar->setFocus();
            accept();
        }
    });
    // Adding the actions to the dialog makes their shortcuts work, and with the policy below they
    // also appear as its context menu.
    addActions({mnuBuscar, mnuGuardar});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Each item is a code padded to a fixed width followed by the name: 9 for groups and 7 for
// sellers. Guarda and CargaCliente rely on the same layout, so the widths must change together. A
// failed query shows its error and leaves the list with just its first entry, and the dialog stays
// usable.
void TFrmPideAltasCliente::LlenaListas()
{
    cmbGrupo->clear();
    cmbGrupo->addItem(kSinGrupo);
    cmbVendedor->clear();
    // The blank entry stands for no seller, which Guarda accepts without a look-up.
    cmbVendedor->addItem(QString());
    data::Query q;
    q.SetConnection(DMComun->ADOConnectionCorvanta.get());
    QString error;
    if (DMComun->AbreConsulta(false, false, q,
                              QStringLiteral("select * from clientes_grupos order by num_grupo"),
                              error)) {
        for (q.First(); !q.Eof(); q.Next())
            cmbGrupo->addItem(RellenaDerecha(Texto(q, "num_grupo"), 9) + Texto(q, "nombre"));
    } else {
        MuestraAviso(false, false, error);
    }
    // Reuses q, so the rows of the groups must have been read into the list before this point.
    if (DMComun->AbreConsulta(false, false, q, QStringLiteral("select * from fun_usuarios"), error)) {
        for (q.First(); !q.Eof(); q.Next())
            cmbVendedor->addItem(RellenaDerecha(Texto(q, "clave_usuario"), 7) + Texto(q, "nombre"));
    } else {
        MuestraAviso(false, false, error);
    }
}

// Shows the code followed by the name, or the bare code when the branch is unknown. The code has
// to come first, because eventFilter and Guarda read it back as the first word of the box. The
// look-up moves DataSucursales, which PideDatosCliente puts back at the end.
void TFrmPideAltasCliente::MuestraSucursal()
{
    if (DMComun->LocalizaSucursal(SucursalCliente))
        edtSucursal->setText(RellenaDerecha(SucursalCliente, 4) +
                             Texto(*DMComun->DataSucursales, "nombre"));
    else
        edtSucursal->setText(SucursalCliente);
}

// Runs once before the dialog is shown, and the order matters: the branch is needed to find the
// customer, the lists must be filled before the load sets their texts, and the enabling depends on
// the number left in the box by the load.
void TFrmPideAltasCliente::FormShow()
{
    const QString matriz = Generales("sucursal_matriz");
    // Branches differ only when a concentrator link is on, a head office is configured and
    // customers are not centralised. The branch box is then open just at the head office itself;
    // in the other cases it is locked to gSucursalClientes.
    if (gEnlaceConcentrador > 0 && !matriz.isEmpty() && !gClientesCentralizados) {
        edtSucursal->setEnabled(Generales("numero_sucursal") == matriz);
        SucursalCliente.clear();
        // There may be no open sale when the dialog is called, so each level is tested first. A
        // sale without a customer branch falls back to gSucursalClientes.
        if (DMVenta && DMVenta->DataVenta && DMVenta->DataVenta->Active())
            SucursalCliente = Texto(*DMVenta->DataVenta, "SucursalCliente");
        if (SucursalCliente.isEmpty())
            SucursalCliente = gSucursalClientes;
    } else {
        edtSucursal->setEnabled(false);
        SucursalCliente = gSucursalClientes;
    }
    MuestraSucursal();
    LlenaListas();
    cmbEstatus->setCurrentIndex(0);
    // Origin 0 loads by the number the caller put in the box. If that customer doesn't exist, the
    // number stays so he can be registered under it.
    CargaCliente(0);
    // The credit terms stay locked even when DatosEditables is true. Qt keeps a child that was
    // disabled by itself disabled when its group is enabled, so enabling grbDatos below doesn't
    // undo this.
    for (QWidget* w : {static_cast<QWidget*>(edtLimite1), static_cast<QWidget*>(edtLimite2),
                       static_cast<QWidget*>(edtDiasCredito)}) {
        w->setEnabled(false);
        for (QLabel* e : grbDatos->findChildren<QLabel*>())
            if (e->buddy() == w)
                e->setEnabled(false);
    }
    // With the keys locked and no number there is no customer to change, so saving is off even if
    // the data could be edited. With the keys open a blank number is fine, since Guarda assigns
    // one.
    const bool aceptar = (DatosEditables && !edtNumero->text().isEmpty()) || ClaveEditable;
    btnAceptar->setEnabled(aceptar);
    mnuGuardar->setEnabled(aceptar);
    grbId->setEnabled(aceptar);
    // These four follow ClaveEditable within the group. The branch box is left out on purpose of
    // this loop's rule: it keeps the state set at the top of the method.
    for (QLineEdit* c : {edtNumero, edtRfc, edtTarjetaCF, edtAlterno})
        c->setEnabled(ClaveEditable);
    grbFiscal->setEnabled(DatosEditables);
    grbEntrega->setEnabled(DatosEditables);
    grbDatos->setEnabled(DatosEditables);
    btnBuscar->setEnabled(PermiteBuscar);
    mnuBuscar->setEnabled(PermiteBuscar);
    ColocaFoco();
}

// Turns the campoFoco of PideDatosCliente into a box. It must run after the enabling in FormShow,
// because isEnabled also counts the group around a box and a disabled widget can't take the focus.
// Any number not listed goes to the customer number, or to the name when that is locked.
void TFrmPideAltasCliente::ColocaFoco()
{
    QWidget* foco = nullptr;
    switch (CampoFoco) {
    case 1: foco = edtLimite1->isEnabled() ? static_cast<QWidget*>(edtLimite1) : edtNombre; break;
    case 2: foco = cmbEstatus; break;
    case 3: foco = edtRfc; break;
    case 4: foco = edtCodigoPostal; break;
    case 5: foco = edtNombre; break;
    case 6: foco = edtCorreo; break;
    case 7: foco = edtCalle; break;
    default: foco = edtNumero->isEnabled() ? static_cast<QWidget*>(edtNumero) : edtNombre; break;
    }
    // When nothing can be saved, the exit button gets the focus whatever box was asked for.
    if (!btnAceptar->isEnabled())
        foco = btnSalir;
    foco->setFocus();
}

// Leaves the number, branch, RFC, card and alternate code as typed, so a key that no customer has
// can be used to register a new one.
void TFrmPideAltasCliente::VaciaDatos()
{
    for (QLineEdit* c : {edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad,
                         edtCodigoPostal, edtCalleEntrega, edtColoniaEntrega, edtDelegacionEntrega,
                         edtCiudadEntrega, edtCodigoPostalEntrega, edtTelefono, edtNombreComercial,
                         edtPuntosAcumulados, edtPuntosUtilizados, edtContacto1, edtContacto2,
                         edtCorreo})
        c->clear();
    for (QLineEdit* c : {edtLimite1, edtLimite2, edtSaldo1, edtSaldo2, edtDiasCredito,
                         edtDescuento, edtBonificacion})
        c->setText(QStringLiteral("0"));
    // These fields are reset together with their boxes because the save takes the limits from the
    // fields. Old values left here would go into the next customer's record.
    Limite1 = Limite2 = Descuento = Bonificacion = 0;
    DiasCredito = 0;
    cmbEstatus->setCurrentIndex(0);
    cmbGrupo->setCurrentIndex(0);
    cmbGrupo->setEditText(kSinGrupo);
    cmbVendedor->setCurrentIndex(0);
    cmbVendedor->setEditText(QString());
}

// Works in two stages. First the key named by origen (1 RFC, 2 card, 3 alternate code) is turned
// into a number in edtNumero; origin 0 skips this and uses the number already there. Then the
// customer is looked up by that number and SucursalCliente and the boxes are filled.
void TFrmPideAltasCliente::CargaCliente(int origen)
{
    QString error;
    if (origen == 1 && !edtRfc->text().trimmed().isEmpty() && edtNumero->text().trimmed().isEmpty()) {
        const QString rfc = edtRfc->text().trimmed();
        if (DMComun->LocalizaClientePorRFC(rfc, error)) {
            const data::DataSet& c = *DMComun->DataClientes;
            // An RFC may belong to several customers. One match is taken directly, while several
            // are listed for the user to choose from.
            if (c.RecordCount() == 1) {
                edtNumero->setText(Texto(c, "numero_cliente"));
            } else if (c.RecordCount() > 1) {
                TfrmConsulta consulta(this);
                data::Query q(DMComun->ADOConnectionCorvanta.get());
                const QString sql =
                    "SELECT numero_cliente Cliente, sucursal, nombre, direccion,colonia,delegacion,"
                    "ciudad,  direccion_entrega,colonia_entrega,delegacion_entrega,ciudad_entrega  "
                    "FROM clientes  WHERE rfc= " +
                    data::Quote(rfc);
                // Any result but 1 leaves the number blank, so nothing is found below and
                // VaciaDatos empties the data boxes while the RFC stays.
                if (consulta.MuestraConsulta("Clientes con RFC: " + rfc, q, sql,
                                             Texto(c, "numero_cliente"), false, true) == 1) {
                    QVariant clave;
                    consulta.ClaveSeleccionada(clave);
                    edtNumero->setText(clave.toString().trimmed());
                }
            }
        }
    } else if (origen == 2 && !edtTarjetaCF->text().trimmed().isEmpty()) {
        if (DMComun->LocalizaClientePorTarjeta(edtTarjetaCF->text().trimmed(), error))
            edtNumero->setText(Texto(*DMComun->DataClientes, "numero_cliente"));
    } else if (origen == 3 && !edtAlterno->text().trimmed().isEmpty() &&
               edtAlterno->text().trimmed() != ultimoAlterno_) {
        // Reached only when the code differs from that of the customer last loaded, so passing
        // through the box without changing it doesn't look the code up.
        if (DMComun->LocalizaClientePorCodigoAlterno(edtAlterno->text().trimmed(), error))
            edtNumero->setText(Texto(*DMComun->DataClientes, "numero_cliente"));
    }

    bool encontrado = false;
    const QString numeroTexto = edtNumero->text().trimmed();
    if (!numeroTexto.isEmpty()) {
        int numero = 0;
        // Text that is no whole number is dropped and treated as a blank number. The range is not
        // tested here; Guarda does that before saving.
        if (!EsEntero(numeroTexto, numero)) {
            MuestraAviso(false, false,
                         "El número de cliente debe un número mayor que cero o \rdebe dejarse en "
                         "blanco para que el sistema le asigne un número.");
            edtNumero->clear();
        } else {
            encontrado = DMComun->LocalizaCliente(numero, SucursalCliente);
        }
    }
    if (!encontrado) {
        // With origin 0 the boxes keep their contents, so data already typed survives a change to
        // an unused number and the draft left by chkGeneraNuevo isn't lost. A failed look-up by
        // another key clears the previous customer's data.
        if (origen != 0)
            VaciaDatos();
    } else {
        const data::DataSet& c = *DMComun->DataClientes;
        edtNumero->setText(Texto(c, "numero_cliente"));
        edtNombre->setText(Texto(c, "nombre"));
        // After a search by RFC or card, neither box is overwritten, so the typed key stays. A
        // search by alternate code refills both but leaves the alternate code as typed.
        if (origen == 0 || origen == 3) {
            edtRfc->setText(Texto(c, "rfc"));
            edtTarjetaCF->setText(Texto(c, "tarjeta_cf"));
        }
        if (origen == 0)
            edtAlterno->setText(Texto(c, "codigo_alterno"));
        // Taken from the row and not from the box, so the next exit from the box compares against
        // what is stored.
        ultimoAlterno_ = Texto(c, "codigo_alterno");
        edtCalle->setText(Texto(c, "direccion"));
        edtColonia->setText(Texto(c, "colonia"));
        edtDelegacion->setText(Texto(c, "delegacion"));
        edtCiudad->setText(Texto(c, "ciudad"));
        edtCodigoPostal->setText(Texto(c, "codigo_postal"));
        edtCalleEntrega->setText(Texto(c, "direccion_entrega"));
        edtColoniaEntrega->setText(Texto(c, "colonia_entrega"));
        edtDelegacionEntrega->setText(Texto(c, "delegacion_entrega"));
        edtCiudadEntrega->setText(Texto(c, "ciudad_entrega"));
        edtCodigoPostalEntrega->setText(Texto(c, "codigo_postal_entrega"));
        edtTelefono->setText(Texto(c, "telefono"));
        edtPuntosAcumulados->setText(data::FormatFloat(gFormatoEntero, Numero(c, "puntos_acumulados")));
        edtPuntosUtilizados->setText(data::FormatFloat(gFormatoEntero, Numero(c, "puntos_utilizados")));
        edtNombreComercial->setText(Texto(c, "nombre_comercial"));
        // The numbers are kept in fields beside their formatted texts. On an update Guarda writes
        // the limits and credit days from these fields, so the display format can't alter them.
        Limite1 = Numero(c, "limite_credito1");
        Limite2 = Numero(c, "limite_credito2");
        DiasCredito = static_cast<int>(Numero(c, "dias_credito"));
        Descuento = Numero(c, "descuento");
        Bonificacion = Numero(c, "bonificacion");
        edtLimite1->setText(Importe(Limite1));
        edtLimite2->setText(Importe(Limite2));
        edtSaldo1->setText(Importe(Numero(c, "saldo_actual1")));
        edtSaldo2->setText(Importe(Numero(c, "saldo_actual2")));
        edtDiasCredito->setText(QString::number(DiasCredito));
        // Unlike the limits, discount and bonus are read back from their boxes, so they are shown
        // without thousand separators and without trailing zeros: 12.50 appears as 12.5 and 10.00
        // as 10.
        edtDescuento->setText(Simple(Descuento));
        edtBonificacion->setText(Simple(Bonificacion));
        edtArea->setText(Texto(c, "area_pertenece"));
        // The status is reduced to its first letter to match the items of the list, and an empty
        // one counts as active.
        QString estatus = Texto(c, "status").left(1);
        if (estatus.isEmpty())
            estatus = QStringLiteral("A");
        for (int i = 0; i < cmbEstatus->count(); ++i)
            if (cmbEstatus->itemText(i).startsWith(estatus))
                cmbEstatus->setCurrentIndex(i);
        const int grupo = static_cast<int>(Numero(c, "grupo_pertenece"));
        const QString vendedor = Texto(c, "cod_vendedor");
        const QString contacto1 = Texto(c, "contacto1"), contacto2 = Texto(c, "contacto2"),
                      correo = Texto(c, "email");
        // The look-ups below reopen other datasets only; DataClientes stays.
        QString textoGrupo = QString::number(grupo);
        // A group that isn't found shows as its bare number, and group 0 shows the fixed text for
        // no group, whatever the look-up gave.
        if (DMComun->LocalizaGrupoClientes(grupo))
            textoGrupo = RellenaDerecha(textoGrupo, 9) + Texto(*DMComun->DataClientesGrupos, "nombre");
        cmbGrupo->setEditText(grupo == 0 ? kSinGrupo : textoGrupo);
        QString textoVendedor = vendedor;
        if (!vendedor.isEmpty() && DMComun->LocalizaUsuario(vendedor))
            textoVendedor = RellenaDerecha(vendedor, 7) + Texto(*DMComun->DataUsuarios, "nombre");
        cmbVendedor->setEditText(textoVendedor);
        edtContacto1->setText(contacto1);
        edtContacto2->setText(contacto2);
        edtCorreo->setText(correo);
    }
    // Set even when no customer was found, so leaving the number box again without a change
    // doesn't repeat the load over what was typed meanwhile.
    numeroCargado_ = edtNumero->text().trimmed();
    // The option to generate a new customer makes sense only with editable keys and a number to
    // start from. It is unticked on each load, so it can't carry over to the next customer;
    // unticking clears nothing.
    const bool nuevo = ClaveEditable && !edtNumero->text().trimmed().isEmpty();
    chkGeneraNuevo->setEnabled(nuevo);
    chkGeneraNuevo->setVisible(nuevo);
    chkGeneraNuevo->setChecked(false);
}

// Which list opens depends on the focus. The F2 shortcut leaves the focus where it is, so pressed
// in the branch box it lists the branches, and elsewhere it opens the customer prompt.
void TFrmPideAltasCliente::Buscar()
{
    if (edtSucursal->hasFocus()) {
        TfrmConsulta consulta(this);
        data::Query q(DMComun->ADOConnectionCorvanta.get());
        if (consulta.MuestraConsulta(
                QStringLiteral("Consulta de Sucursales"), q,
                QStringLiteral("SELECT id_sucursal Sucursal, nombre Nombre FROM sucursales Order by id_sucursal"),
                SucursalCliente, false, true) == 1) {
            QVariant clave;
            consulta.ClaveSeleccionada(clave);
            SucursalCliente = clave.toString().trimmed();
            MuestraSucursal();
        }
    } else {
        // The chosen customer is read from the shared DataClientes, hence the tests that it is
        // open and has a row. Cancelling blanks the number, and the load below then keeps the
        // other boxes, as origin 0 does.
        if (PideCliente(false, false, false) && DMComun->DataClientes->Active() &&
            !DMComun->DataClientes->IsEmpty())
            edtNumero->setText(Texto(*DMComun->DataClientes, "numero_cliente"));
        else
            edtNumero->clear();
    }
    // Also needed after a change of branch, since the same number may be another customer there.
    CargaCliente(0);
}

// Stores a readable number in guardado, which may be null. Otherwise it shows the message, puts
// reposicion in the box, stores 0 and returns to the box, so reposicion should be a text for 0 to
// keep box and field in step.
bool TFrmPideAltasCliente::VerificaNumero(QLineEdit* caja, const QString& mensaje,
                                          double* guardado, const QString& reposicion)
{
    double valor = 0;
    if (LeeNumeroCaptura(caja->text(), valor)) {
        if (guardado)
            *guardado = valor;
        return true;
    }
    MuestraAviso(false, false, mensaje);
    caja->setText(reposicion);
    if (guardado)
        *guardado = 0;
    caja->setFocus();
    return false;
}

bool TFrmPideAltasCliente::eventFilter(QObject* watched, QEvent* event)
{
    auto* caja = qobject_cast<QLineEdit*>(watched);
    const bool lista = qobject_cast<QComboBox*>(watched) != nullptr;
    // Keys with Alt pass through, otherwise Alt+Down could not open a list.
    if ((caja || lista) && event->type() == QEvent::KeyPress
        && !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // The key is consumed here, so in a list the arrows move the focus instead of changing
            // the chosen item.
            k->key() == Qt::Key_Up ? focusPreviousChild() : focusNextChild();
            return true;
        }
        // Enter in a box moves on; only the accept button saves.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    // Not each loss of focus means the user left the box. During a save, Guarda moves the focus
    // itself and a reload would overwrite the data being saved; a popup menu or a switch to
    // another window returns to the same box; and a hidden dialog is opening or closing.
    if (caja && event->type() == QEvent::FocusOut && !guardando_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && isVisible()) {
        // Leaving the number or the branch unchanged keeps what was typed
        // in the other boxes: the same customer is not loaded over it.
        if (caja == edtNumero) {
            if (edtNumero->text().trimmed() != numeroCargado_)
                CargaCliente(0);
        } else if (caja == edtSucursal) {
            // The box holds code and name, so only the first word counts: "12  CENTRO" gives 12.
            const QString codigo = ExtraeCampo(edtSucursal->text(), QStringLiteral(" "), 1);
            if (codigo != SucursalCliente) {
                SucursalCliente = codigo;
                CargaCliente(0);
            }
        } else if (caja == edtRfc)
            CargaCliente(1);
        else if (caja == edtTarjetaCF)
            CargaCliente(2);
        else if (caja == edtAlterno)
            CargaCliente(3);
        else if (caja == edtDescuento)
            VerificaNumero(caja, QStringLiteral("Porcentaje de descuento incorrecto"), &Descuento,
                           QStringLiteral("0"));
        else if (caja == edtBonificacion)
            VerificaNumero(caja, QStringLiteral("Importe de Bonificación incorrecto"), &Bonificacion,
                           QStringLiteral("0"));
    }
    return QDialog::eventFilter(watched, event);
}

// Overrides the dialog's own accept so that the button and F10 both go through the save, and the
// dialog closes only if it succeeded. guardando_ keeps eventFilter from starting look-ups while
// Guarda shows messages and moves the focus.
void TFrmPideAltasCliente::accept()
{
    guardando_ = true;
    const bool ok = Guarda();
    guardando_ = false;
    if (ok)
        QDialog::accept();
}

// Checks the boxes in turn and stops at the first wrong one with a message and, for a box, the
// focus on it. Nothing is written until the checks have passed. True means the customer is stored
// and DataClientes stands on him.
bool TFrmPideAltasCliente::Guarda()
{
    // 1. The branch typed at the head office.
    if (edtSucursal->isEnabled()) {
        const QString codigo = ExtraeCampo(edtSucursal->text(), QStringLiteral(" "), 1);
        if (!DMComun->LocalizaSucursal(codigo)) {
            MuestraAviso(false, false, "Sucursal " + codigo + " no existente");
            // An unknown code goes back to the till's own customer branch, so SucursalCliente is
            // never left on a branch that doesn't exist.
            SucursalCliente = gSucursalClientes;
            MuestraSucursal();
            edtSucursal->setFocus();
            return false;
        }
        SucursalCliente = codigo;
        MuestraSucursal();
    }
    // 3-4. Required texts.
    if (edtNombre->text().trimmed().isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("El Nombre del cliente no puede quedar vacio"));
        edtNombre->setFocus();
        return false;
    }
    if (edtCorreo->text().trimmed().isEmpty() && !CorreoOpcional) {
        MuestraAviso(false, false, QStringLiteral("El Correo del cliente no puede quedar vacio"));
        edtCorreo->setFocus();
        return false;
    }
    // 5. The number: blank (the system gives one) or a whole number of 1 or more.
    if (chkGeneraNuevo->isEnabled() && chkGeneraNuevo->isChecked())
        edtNumero->clear();
    // Stays 0 for a blank number, which further down means that the customer is new and gets an
    // automatic number.
    int numero = 0;
    const QString numeroTexto = edtNumero->text().trimmed();
    if (!numeroTexto.isEmpty()) {
        QString mensaje;
        if (!EsEntero(numeroTexto, numero))
            mensaje = QStringLiteral("El número de cliente debe ser numérico y mayor que cero");
        else if (numero < 1)
            mensaje = QStringLiteral("El número de cliente debe ser mayor que cero");
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, false, mensaje);
            edtNumero->clear();
            // The box may be locked when the keys are not editable, and a disabled box could not
            // take the focus to be corrected.
            edtNumero->setEnabled(true);
            edtNumero->setFocus();
            return false;
        }
    }
    // 6. Discount and bonus.
    if (!LeeNumeroCaptura(edtDescuento->text(), Descuento)) {
        MuestraAviso(false, false, QStringLiteral("% Descuento incorrecto"));
        Descuento = 0;
        edtDescuento->setFocus();
        return false;
    }
    if (!LeeNumeroCaptura(edtBonificacion->text(), Bonificacion)) {
        MuestraAviso(false, false, QStringLiteral("% Bonificación incorrecta"));
        Bonificacion = 0;
        edtBonificacion->setFocus();
        return false;
    }

    // The group as typed or chosen: a whole number by the typed rule, never
    // read as 0 (no group) when it is none.
    // typed whole, so "123456789" is no group 12345678; a group is one of the list
    int grupo = 0;
    const QString grupoTexto = CodigoDeCombo(*cmbGrupo, 8);
    // An empty text and 0 both mean no group and skip the look-up; any other number must exist in
    // the list of groups.
    QString mensajeGrupo;
    if (!grupoTexto.isEmpty() && (!LeeEnteroCapturado(grupoTexto, grupo) || grupo < 0))
        mensajeGrupo = QStringLiteral("Grupo de cliente incorrecto");
    else if (grupo != 0 && !DMComun->LocalizaGrupoClientes(grupo))
        mensajeGrupo = "Grupo de cliente " + QString::number(grupo) + " no existente";
    if (!mensajeGrupo.isEmpty()) {
        MuestraAviso(false, false, mensajeGrupo);
        cmbGrupo->setFocus();
        return false;
    }
    const QString vendedor = CodigoDeCombo(*cmbVendedor, 6);
    if (!vendedor.isEmpty() && !DMComun->LocalizaUsuario(vendedor)) {
        MuestraAviso(false, false, "Vendedor " + vendedor + " no existente");
        cmbVendedor->setFocus();
        return false;
    }

    // 7. Known customer: changed; unknown: registered in this branch only.
    const bool existe = numero > 0 && DMComun->LocalizaCliente(numero, SucursalCliente);
    // The insert takes both the number and the branch from gSucursalClientes. Without this test a
    // customer typed for another branch would be stored in this one. Changing a known customer of
    // another branch is still possible.
    if (!existe && SucursalCliente != gSucursalClientes) {
        MuestraAviso(false, false,
                     "Solo se pueden dar de alta clientes para la sucursal \r\n" + SucursalCliente);
        return false;
    }

    const QString estatus = cmbEstatus->currentText().left(1);
    // Texts from the boxes enter both statements through this helper, which quotes them. A new
    // text column must use it too, or a quote character in a name would break the SQL.
    auto t = [](const QLineEdit* c) { return data::Quote(QuitaEspacios(c->text())); };

    data::Connection& conexion = *DMComun->Conexion0();
    // A caller may already have a transaction open. This method then joins it and leaves both
    // commit and rollback to that caller.
    const bool propia = !conexion.InTransaction();
    if (propia && !conexion.BeginTrans()) {
        MuestraAviso(false, false, conexion.LastError());
        return false;
    }
    // Rolls back before showing the message, so no locks are held while the notice waits for the
    // user. It returns false so that a failing step can end the save in one line.
    auto falla = [&](const QString& mensaje) {
        if (propia)
            conexion.RollbackTrans();
        MuestraAviso(false, false, mensaje);
        return false;
    };

    if (existe) {
        // Number and branch together identify the row and can't be changed here. Credit limits and
        // days come from the fields loaded with the customer, and modificado is set to 'S' on each
        // update, even if no box was changed.
        const QString sql =
            data::dialect::DatePrefix(TipoBase()) + "update clientes set rfc=" + t(edtRfc) +
            ", telefono=" + t(edtTelefono) + ", nombre=" + t(edtNombre) +
            ", direccion=" + t(edtCalle) + ", colonia=" + t(edtColonia) +
            ", delegacion=" + t(edtDelegacion) + ", ciudad=" + t(edtCiudad) +
            ", codigo_postal=" + t(edtCodigoPostal) + ", direccion_entrega=" + t(edtCalleEntrega) +
            ", colonia_entrega=" + t(edtColoniaEntrega) +
            ", delegacion_entrega=" + t(edtDelegacionEntrega) +
            ", ciudad_entrega=" + t(edtCiudadEntrega) +
            ", codigo_postal_entrega=" + t(edtCodigoPostalEntrega) +
            ", status=" + data::Quote(estatus) + ", tarjeta_cf=" + t(edtTarjetaCF) +
            ", codigo_alterno=" + t(edtAlterno) + ", nombre_comercial=" + t(edtNombreComercial) +
            ", contacto1=" + t(edtContacto1) + ", contacto2=" + t(edtContacto2) +
            ", email=" + t(edtCorreo) + ", grupo_pertenece=" + data::Quote(grupo) +
            ", cod_vendedor=" + data::Quote(vendedor) +
            ", limite_credito1=" + data::QuoteAsText(Limite1) +
            ", limite_credito2=" + data::QuoteAsText(Limite2) +
            ", dias_credito=" + data::QuoteAsText(DiasCredito) +
            ", descuento=" + data::QuoteAsText(Descuento) +
            ", bonificacion=" + data::QuoteAsText(Bonificacion) +
            ", area_pertenece=" + t(edtArea) + ", modificado='S'" +
            " where numero_cliente=" + data::Quote(QString::number(numero)) +
            " and sucursal=" + data::Quote(SucursalCliente);
        if (!conexion.Execute(sql))
            return falla(conexion.LastError());
    } else {
        QString error;
        // Remembers whether the system chose the number, because numero is filled in next. A
        // number typed by the user must not be replaced on a duplicate, while an automatic one may
        // be.
        const bool automatico = numero <= 0;
        if (automatico && !DMComun->SiguienteNumeroCliente(gSucursalClientes, numero, error))
            return falla(error);
        if (numero < 1)
            return falla(QStringLiteral("No se puede ingresar un cliente con número 0"));
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        // Day zero of OLE Automation dates, stored in two of the columns in place of a null.
        const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
        double diasCredito = 0;
        // The insert takes the credit days from the box, while the update uses the field. A text
        // that can't be read counts as 0, since the result isn't tested.
        LeeNumeroCaptura(edtDiasCredito->text(), diasCredito);
        // The names are matched to the values below by position alone, so a column added to
        // ColumnasTablaClientes needs its value at the same place in the list.
        const QString columnas = ColumnasTablaClientes().join(QLatin1Char(','));
        bool insertado = false;
        // Counts the tries: with a limit of 3, duplicates on tries 0 and 1 lead to another number,
        // and one on try 2 ends the save with the error. The statement is built inside the loop
        // because it contains the number.
        for (int intento = 0; !insertado; ++intento) {
            const QString valores = QStringList{
                data::Quote(numero), data::Quote(gSucursalClientes), t(edtNombre), t(edtRfc),
                t(edtAlterno), t(edtTelefono), t(edtTarjetaCF), data::Quote(grupo),
                t(edtArea), t(edtNombreComercial), t(edtCalle), t(edtColonia),
                t(edtDelegacion), t(edtCiudad), t(edtCodigoPostal), t(edtCalleEntrega),
                t(edtColoniaEntrega), t(edtDelegacionEntrega), t(edtCiudadEntrega),
                t(edtCodigoPostalEntrega), data::Quote(estatus), QStringLiteral("'S'"),
                data::Quote(Descuento), data::Quote(Bonificacion), data::Quote(Limite1),
                data::Quote(Limite2), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("''"), data::Quote(ahora), data::Quote(cero),
                QStringLiteral("0"), QStringLiteral("0"), data::Quote(cero), QStringLiteral("''"),
                data::Quote(static_cast<int>(diasCredito)), t(edtContacto1), t(edtContacto2),
                QStringLiteral("''"), t(edtCorreo), QStringLiteral("''"), QStringLiteral("0"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                QStringLiteral("'S'"), data::Quote(vendedor)}.join(QLatin1Char(','));
            const QString sql = data::dialect::DatePrefix(TipoBase()) + "insert into clientes (" +
                                columnas + ") values (" + valores + ")";
            if (conexion.Execute(sql)) {
                insertado = true;
                break;
            }
            // Another till took the number meanwhile: take the next one again.
            if (!automatico || !EsLlaveDuplicada(conexion) || intento + 1 >= kIntentosNumeroCliente)
                return falla(conexion.LastError());
            // The retry reads the maximum under a lock, inside the transaction in use here, so
            // that the new number is still free when the insert runs.
            if (!SiguienteNumeroClienteBloqueado(conexion, gSucursalClientes, numero, error))
                return falla(error);
        }
        // Shows the number that was assigned and sets the branch it was stored under, which the
        // final look-up needs.
        edtNumero->setText(QString::number(numero));
        SucursalCliente = gSucursalClientes;
    }
    if (propia && !conexion.CommitTrans())
        return falla(conexion.LastError());
    // Runs after the commit and leaves the shared dataset on the stored row, with the values as
    // the database holds them. Its result decides whether the dialog closes.
    return DMComun->LocalizaCliente(numero, SucursalCliente);
}

// --- the call --------------------------------------------------------------------------

bool PideDatosCliente(bool llavesEditables, bool datosEditables, bool permiteBuscar,
                      int correoOpcional, const QString& numeroCliente, int campoFoco)
{
    if (!DMComun)
        return SinBaseDatos();
    bool resultado = false;
    {
        // The inner block destroys the form before the shared datasets are put in order below.
        TFrmPideAltasCliente forma(ui::Parent());
        forma.ClaveEditable = llavesEditables;
        forma.DatosEditables = datosEditables;
        forma.PermiteBuscar = permiteBuscar;
        forma.CorreoOpcional = correoOpcional != 0;
        forma.CampoFoco = campoFoco;
        // The number must be in its box before FormShow, which loads the customer from there.
        forma.edtNumero->setText(numeroCliente.trimmed());
        forma.FormShow();
        resultado = ui::RunModal(forma) == QDialog::Accepted;
    }
    // Showing and checking branches moved the shared DataSucursales, so it goes back to the till's
    // own branch whatever the outcome.
    DMComun->LocalizaSucursal(gSucursal);
    // After a cancel DataClientes may stand on a customer who was merely looked at. Closing it
    // keeps the caller from using him; after a save it stays open on the stored customer.
    if (!resultado)
        DMComun->DataClientes->Close();
    return resultado;
}
