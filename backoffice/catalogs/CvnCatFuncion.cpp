/*
 * Sets up maintenance of fun_funciones by handing the base form a table description, bound boxes
 * and a list of checks, then starting it with Inicia on a query that lives as long as the form.
 * Two free helpers do the parts the base form lacks: ConsultaPropia makes that query, and
 * ApagaComandos holds actions off. During an edit the audit box depends on the password box, so
 * that link is set when editing starts and again at each toggle.
 */
#include "backoffice/catalogs/CvnCatFuncion.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"

namespace {
constexpr int kFuncionModifica = 209;
} // namespace

namespace {
// Ties a query, held by unique_ptr, to the QObject tree: as a child of the form it is destroyed
// with it, and the query goes too.
class TDuenoConsulta : public QObject {
public:
    TDuenoConsulta(QObject* padre, const QString& nombre)
        : QObject(padre), consulta(std::make_unique<data::Query>(DMComun->Conexion0()))
    {
        consulta->SetName(nombre);
    }
    std::unique_ptr<data::Query> consulta;
};
} // namespace

// The pointer returned still belongs to the hidden child object, so the caller must not delete it
// or use it after forma is gone. DMComun must already exist, as its connection is taken at once.
data::Query* ConsultaPropia(QObject* forma, const QString& nombre)
{
    return (new TDuenoConsulta(forma, nombre))->consulta.get();
}

void ApagaComandos(TFrmCatalogo& forma, const QStringList& acciones)
{
    for (const QString& n : acciones) {
        QAction* a = forma.Accion(n);
        if (!a)
            continue;
        a->setEnabled(false);
        // Any later enabling raises changed, which turns the action off again. That second call
        // raises changed once more, but the action is then disabled and the chain ends.
        QObject::connect(a, &QAction::changed, &forma, [a] {
            if (a->isEnabled())
                a->setEnabled(false);
        });
    }
}

TfrmCatFuncion::TfrmCatFuncion(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatFuncion");
    setWindowTitle(QStringLiteral("Catálogo de Funciones"));
    Describe({.tabla = QStringLiteral("fun_funciones"),
              .llave = {QStringLiteral("id_funcion")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Función"),
              .busqueda = QStringLiteral("Funciones de seguridad"),
              // functions are the seeding's: none is added or deleted here
              .soloCambios = true});

    edtClave = EditMayusculas("edtClave", "id_funcion", 5);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 60);
    chkConClave = CasillaSN("chkConClave", QStringLiteral("Pedir clave secreta al utilizar esta función"),
                            "con_clave");
    chkRegistraAuditoria = CasillaSN("chkRegistraAuditoria",
                                     QStringLiteral("Registrar en auditoría el uso de esta función"),
                                     "registra_auditoria");
    AgregaRenglon(QStringLiteral("Clave:"), edtClave);
    AgregaRenglon(QStringLiteral("Descripción:"), edtDescripcion);
    AgregaRenglon(QString(), chkConClave);
    AgregaRenglon(QString(), chkRegistraAuditoria);
    // no audit of a function that asks for no password
    connect(chkConClave, &QCheckBox::toggled, this, [this](bool marcada) {
        // The box also toggles while a record is merely being shown, and that must not alter the
        // audit flag.
        if (!EstaEditando() || Estado == QLatin1String("BAJA"))
            return;
        // This must come before the disabling below, because click() does nothing on a disabled
        // box. Unlike setChecked, click() also emits clicked, as a user's own click would.
        if (!marcada && chkRegistraAuditoria->isChecked())
            chkRegistraAuditoria->click();
        chkRegistraAuditoria->setEnabled(marcada);
    });
    ConsultaF2(edtClave, [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Funciones de seguridad"),
                      QStringLiteral("fun_funciones"), codigo, descripcion);
    });
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    Revisiones = {
        Requerido("id_funcion", edtClave, QStringLiteral("Debe seleccionar la Función.")),
        Requerido("descripcion", edtDescripcion, QStringLiteral("Debe registrar la descripción.")),
        Duplicado({"id_funcion"}, edtClave, QStringLiteral("La función: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteFuncion(k[0]); },
                  {"id_funcion", "descripcion"}),
    };
    Inicia(ConsultaPropia(this, QStringLiteral("qryFuncion")));
    ApagaComandos(*this, {QStringLiteral("Nuevo"), QStringLiteral("Borrar")});
}

// Starting an edit need not toggle the password box, so the audit box is set here from its present
// state. The key is locked for the length of the edit.
bool TfrmCatFuncion::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Editar) {
        edtClave->setEnabled(false);
        chkRegistraAuditoria->setEnabled(chkConClave->isChecked());
        edtDescripcion->setFocus();
    }
    return true;
}

// An empty Estado means no operation is under way, so the key locked by DespuesDeIniciar opens
// again.
void TfrmCatFuncion::MuestraRegistro()
{
    if (Estado.isEmpty())
        edtClave->setEnabled(true);
}

void TfrmCatFuncion::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    Rango todos;
    // This box is never shown: it only gives the range a ticked "all" option, and it must outlive
    // the AbreDatosReporte call that receives its address.
    QCheckBox marcada;
    marcada.setChecked(true);
    todos.todos = &marcada;
    if (!AbreDatosReporte(q, QStringLiteral("SELECT * FROM fun_funciones f"), QString(), todos, QStringLiteral("f"),
                          QStringLiteral(" ORDER BY id_funcion")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de funciones");
    EncabezadoReporte(r, r.title, {});
    AgregaColumnasReporte(r, {{"Clave", "id_funcion", 0, 50},
                              {"Descripción", "descripcion", 60, 380},
                              {"Pide clave", "con_clave", 450, 80},
                              {"Registra en auditoría", "registra_auditoria", 540, 140}});
    ImprimeReporte(r, q);
}
