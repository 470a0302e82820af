/*
 * Edits the rows of fun_grupos through the shared catalogue form, together with the rights that
 * belong to the group. The constructor describes the table, builds the boxes and the checks, and
 * starts the form on a query of its own. From then on the base class calls the overrides here as
 * an operation starts, is saved or is shown. One rights dialog, Derechos, is kept for the life of
 * the form: it is loaded or cleared when an operation starts, may be opened by either button, and
 * is written in the save transaction. The current user's level limits the list, the checks and the
 * report alike.
 */
#include "backoffice/catalogs/CvnCatGrupo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "backoffice/catalogs/CvnAsignaFunciones.h"
#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
constexpr int kFuncionModifica = 239;

QString Clave(data::Query& d) { return d.FieldByName("clave_grupo").AsString().trimmed(); }
} // namespace

// User "00" gets "9", the highest level; anyone else gets the first character of gNivelUsuario.
// Keeping the result to one character matters, because callers compare levels as text: "5" > "4"
// holds, but a two-digit level such as "10" would sort below "9".
QString NivelUsuarioActual()
{
    if (gUsuario.trimmed() == QLatin1String("00"))
        return QStringLiteral("9");
    return gNivelUsuario.trimmed().left(1);
}

TfrmCatGrupo::TfrmCatGrupo(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatGrupo");
    setWindowTitle(QStringLiteral("Catálogo de Grupos"));
    // groups above the user's level are neither listed nor editable
    Describe({.tabla = QStringLiteral("fun_grupos"),
              .llave = {QStringLiteral("clave_grupo")},
              .consulta = ConsultaDelNivel(),
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Grupo"),
              .busqueda = QStringLiteral("Grupos de Usuarios")});

    edtClave = EditMayusculas("edtClave", "clave_grupo", 6);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 60);
    QStringList niveles;
    for (int n = 9; n >= 0; --n)
        niveles << QString::number(n);
    cmbNivel = ListaPrefijo("cmbNivel", niveles);
    BtnFunEjecuta = new QPushButton(QStringLiteral("Funciones &Ejecuta"));
    BtnFunEjecuta->setObjectName("BtnFunEjecuta");
    BtnFunOtorga = new QPushButton(QStringLiteral("Funciones &Otorga"));
    BtnFunOtorga->setObjectName("BtnFunOtorga");
    AgregaRenglon(QStringLiteral("&Clave:"), edtClave);
    AgregaRenglon(QStringLiteral("&Descripción:"), edtDescripcion);
    AgregaRenglon(QStringLiteral("&Nivel:"), cmbNivel);
    AgregaRenglon(QString(), BtnFunEjecuta, BtnFunOtorga);
    // The form is the parent, so it deletes the dialog; the Window flag keeps a widget with a
    // parent in a window of its own instead of being drawn inside the form.
    Derechos = new TfrmAsignaFunciones(this);
    Derechos->setWindowFlag(Qt::Window);
    connect(BtnFunEjecuta, &QPushButton::clicked, this, [this] { AbreDerechos(true); });
    connect(BtnFunOtorga, &QPushButton::clicked, this, [this] { AbreDerechos(false); });
    ConsultaF2(edtClave, [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Grupos de Usuarios"), QStringLiteral("fun_grupos"),
                      codigo, descripcion);
    });
    rango = CreaRango(QStringLiteral("Todos los grupos"), QStringLiteral("Grupo Inicial:"),
                      QStringLiteral("Grupo Final:"), QStringLiteral("Grupo"));
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    // Shared by the tab handler and the end of the constructor. Reading the groups again each time
    // the filter page comes up picks up groups added or removed since, and the level of whoever is
    // the user by then.
    auto llena = [this] {
        LlenaRango(rango, *DMCorvanta->qryTemp,
                   "select clave_grupo, descripcion from fun_grupos where estatus <= " +
                       data::Quote(NivelUsuarioActual()) + " order by clave_grupo");
    };
    connect(PageControl, &QTabWidget::currentChanged, this, [this, llena] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            llena();
    });
    Revisiones = {
        Requerido("clave_grupo", edtClave, QStringLiteral("Debe seleccionar la clave.")),
        Requerido("descripcion", edtDescripcion, QStringLiteral("Debe registrar el nombre.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            // One-character text comparison: a user of level "5" who picks "7" is refused and sent
            // back to the list, while "5" itself passes.
            if (cmbNivel->currentText().trimmed().left(1) > NivelUsuarioActual()) {
                mensaje = QStringLiteral("No puede asignar un nivel mayor al suyo");
                control = cmbNivel;
                return false;
            }
            return true;
        }),
        Duplicado({"clave_grupo"}, edtClave, QStringLiteral("El Grupo: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteGrupoUsuarios(k[0]); },
                  {"clave_grupo", "descripcion"}),
    };
    // Comes after the boxes and Revisiones are set up. The form works on its own query object, so
    // the level condition put into it by AplicaNivel does not touch a query shared with others.
    Inicia(ConsultaPropia(this, QStringLiteral("qryGrupo")));
    llena();
}

QString TfrmCatGrupo::ConsultaDelNivel()
{
    return "select * from fun_grupos where estatus <= " + data::Quote(NivelUsuarioActual()) + " order by clave_grupo";
}

void TfrmCatGrupo::AplicaNivel()
{
    const QString sql = ConsultaDelNivel();
    // An operation in progress is left alone, since reopening the query would lose the row being
    // edited. The SQL in the query is compared as well as ConsultaBase, so a query whose text was
    // replaced in the meantime is put back even if the level is the same. With both equal nothing
    // is reopened and the current row keeps its place.
    if (!Estado.isEmpty() || (sql == ConsultaBase && Datos()->SQL() == sql))
        return;
    ConsultaBase = sql;
    Datos()->SetSQL(sql);
    if (!Datos()->Open())
        ui::Message(Datos()->LastError(), {}, ui::Icon::Error);
    Datos()->First();
}

void TfrmCatGrupo::showEvent(QShowEvent* event)
{
    // Done before the base class shows the form, so the rows of an earlier user's level are gone
    // by the time the window appears.
    AplicaNivel();
    TFrmCatalogo::showEvent(event);
}

void TfrmCatGrupo::AbreDerechos(bool ejecuta)
{
    // The dialog is reused, so the owner and the kind of list are set again at each opening.
    // Clearing Usuario makes it work for the group and not for a single user.
    Derechos->Grupo = Clave(*Datos());
    Derechos->Usuario.clear();
    Derechos->SinDerechosPropios = false;
    Derechos->TipoLista = ejecuta ? TfrmAsignaFunciones::Tipo::Ejecuta : TfrmAsignaFunciones::Tipo::Otorga;
    // Rights can be changed only while there is an operation that can be accepted; during a
    // deletion or a search the dialog just shows them.
    Derechos->Editable = Accion("Aceptar")->isEnabled() && Estado != QLatin1String("BAJA") &&
                         Estado != QLatin1String("BUSCANDO");
    ui::RunModal(*Derechos);
}

bool TfrmCatGrupo::DespuesDeIniciar(Operacion op)
{
    // For a new group the lists are emptied, because Derechos may still hold the rights of the
    // group handled before and the save would write those under the new key.
    if (op == Operacion::Nuevo) {
        Derechos->LimpiaListas();
        edtClave->setEnabled(true);
        edtClave->setFocus();
    } else if (op == Operacion::Editar || op == Operacion::Borrar) {
        // the user who was granted the change may be another one
        if (Datos()->FieldByName("estatus").AsString().trimmed() > NivelUsuarioActual()) {
            // Reached when, for example, a user of level "5" starts on a group of level "7".
            // Returning false refuses the operation before any rights are loaded or boxes changed.
            MuestraMensaje(QStringLiteral("No puede asignar un nivel mayor al suyo"));
            return false;
        }
        if (op == Operacion::Editar) {
            Derechos->Grupo = Clave(*Datos());
            Derechos->Usuario.clear();
            Derechos->SinDerechosPropios = false;
            // Both kinds of rights are loaded now because saving calls GuardaDerechos even if
            // neither button was pressed. The key box is then locked, as the rights are stored
            // under that key.
            Derechos->CargaAmbas();
            edtClave->setEnabled(false);
            edtDescripcion->setFocus();
        }
    }
    return true;
}

void TfrmCatGrupo::EscribeControlesNoLigados()
{
    // The level list is not bound to its field, so the choice is copied into estatus here, and
    // only when a row is being added or changed.
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"))
        EscribeLista(cmbNivel, "estatus", 1);
}

// Inside the save transaction: the group's rights with the row, or, for a
// deletion, the refusal while users belong to it and then its rights.
bool TfrmCatGrupo::AntesDelRenglon(data::Connection&, QString& error)
{
    const QString clave = Clave(*Datos());
    if (Estado == QLatin1String("BAJA")) {
        // A group with users is refused with a message naming it, before anything is deleted.
        if (DMCorvanta->GrupoTieneUsuarios(clave)) {
            error = "El Grupo " + clave + ", esta asignado a uno o varios usuarios";
            return false;
        }
        // The condition on "G" limits the delete to group rights; rows with the same clave but
        // another grupo_usuario stay.
        return DMComun->EjecutaSQL(false, true,
                                   "DELETE FROM fun_derechos WHERE clave = " + data::Quote(clave) +
                                       " AND grupo_usuario = " + data::Quote("G"),
                                   error);
    }
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"))
        return Derechos->GuardaDerechos(clave, QStringLiteral("G"), QString(), &error);
    return true;
}

void TfrmCatGrupo::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    // While a row is added or changed the list is not refreshed from estatus, as that would
    // replace a level picked but not yet written by EscribeControlesNoLigados.
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA"))
        MuestraLista(cmbNivel, "estatus");
    const bool edita = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    BtnFunEjecuta->setEnabled(true);
    BtnFunOtorga->setEnabled(true);
    // Undoes the lock DespuesDeIniciar puts on the key when a change begins.
    if (!edita)
        edtClave->setEnabled(true);
}

void TfrmCatGrupo::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    // The level condition is in the fixed part of the statement, so it holds whatever range is
    // chosen; the range text can begin with AND because a WHERE is already there.
    if (!AbreDatosReporte(q, "SELECT * FROM fun_grupos g WHERE estatus <= " + data::Quote(NivelUsuarioActual()),
                          QStringLiteral(" AND clave_grupo >= :inicial AND clave_grupo <= :final"), rango,
                          QStringLiteral("g"), QStringLiteral(" ORDER BY clave_grupo")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catalogo de Grupos de Usuarios");
    EncabezadoReporte(r, r.title, {"Grupo inicial: " + rango.TextoInicial(), "Grupo final  : " + rango.TextoFinal()});
    AgregaColumnasReporte(r, {
        {"Clave", "clave_grupo", 0, 80}, {"Nivel", "estatus", 90, 50}, {"Descripción", "descripcion", 150, 400}});
    ImprimeReporte(r, q);
}
