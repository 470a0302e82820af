#include "backoffice/catalogs/CvnCatSustanciasActivas.h"

#include <QLineEdit>

#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/report/Report.h"

namespace {
constexpr int kFuncionModifica = 265;
}

TfrmCatSustanciasActivas::TfrmCatSustanciasActivas(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatSustanciasActivas");
    setWindowTitle(QStringLiteral("Catálogo Sustancias Activas"));
    Tabla = QStringLiteral("sustancias_activas");
    CamposLlave = {QStringLiteral("codigo_sustancia")};
    ConsultaBase = QStringLiteral("select * from sustancias_activas order by codigo_sustancia");
    FuncionSeguridad = kFuncionModifica;
    FuncionAuditoria = kFuncionModifica;

    dbeClave = EditMayusculas("dbeClave", "codigo_sustancia", 10);
    dbeDescripcion = EditMayusculas("dbeDescripcion", "nombre_sustancia", 60);
    AgregaRenglon(QStringLiteral("Código:"), dbeClave);
    AgregaRenglon(QStringLiteral("Descripción:"), dbeDescripcion);
    ConsultaF2(dbeClave, [this] { ConsultaSustancias(); });
    Inicia(DMCorvanta->qrySustanciasActivas.get());
}

QString TfrmCatSustanciasActivas::TextoAuditoriaRegistro() const
{
    return "Sustancia activa: " + Datos()->FieldByName("codigo_sustancia").AsString().trimmed() + " ";
}

void TfrmCatSustanciasActivas::TeclaEnRejillaEnOperacion() { dbeClave->setEnabled(false); }

bool TfrmCatSustanciasActivas::RehusaOperacion(Operacion op)
{
    FuncionSeguridad = kFuncionModifica;
    if (op == Operacion::Editar)
        gDatosAuditoria = "Sustancia Activa: "
            + Datos()->FieldByName("codigo_sustancia").AsString().trimmed() + " ";
    return false;
}

bool TfrmCatSustanciasActivas::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        dbeClave->setEnabled(false);
        dbeDescripcion->setFocus();
    }
    return true;
}

bool TfrmCatSustanciasActivas::Valida(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    const QString codigo = d.FieldByName("codigo_sustancia").AsString().trimmed();
    if (codigo.isEmpty()) {
        mensaje = QStringLiteral("Debe seleccionar el Código.");
        control = dbeClave;
        return false;
    }
    if (d.FieldByName("nombre_sustancia").AsString().trimmed().isEmpty()) {
        mensaje = QStringLiteral("Debe registrar la descripción.");
        control = dbeDescripcion;
        return false;
    }
    QString nombre;
    if (Estado == QLatin1String("ALTA") && DMCorvanta->NombreSustancia(codigo, nombre)) {
        mensaje = "El código: " + codigo + ", ya se encuentra registrado.";
        d.FieldByName("codigo_sustancia").SetAsString(QString());
        d.FieldByName("nombre_sustancia").SetAsString(QString());
        Ligas()->Refresh();
        control = dbeClave;
        return false;
    }
    return true;
}

bool TfrmCatSustanciasActivas::BuscaConsulta(QString& codigo)
{
    QString descripcion;
    return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sustancias Activas"),
                         QStringLiteral("sustancias_activas"), codigo, descripcion);
}

void TfrmCatSustanciasActivas::ConsultaSustancias()
{
    QString codigo = dbeClave->text(), descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sustancias Activas"),
                       QStringLiteral("sustancias_activas"), codigo, descripcion))
        return;
    if (Datos()->State() == data::DataSetState::Edit || Datos()->State() == data::DataSetState::Insert) {
        Datos()->FieldByName("codigo_sustancia").SetAsString(codigo.trimmed());
        Ligas()->Refresh();
    } else {
        dbeClave->setText(codigo.trimmed());
    }
}

void TfrmCatSustanciasActivas::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    QString error;
    if (!DMComun->AbreConsulta(true, true, q,
                               QStringLiteral("SELECT * FROM  sustancias_activas ORDER BY codigo_sustancia"),
                               error))
        return;
    if (q.IsEmpty()) {
        q.Close();
        MuestraMensaje(QStringLiteral("No existen datos para generar el reporte."));
        return;
    }
    report::Report r;
    r.title = QStringLiteral("Catálogo de Sustancias Activas");
    EncabezadoReporte(r, r.title, {});
    AgregaColumnasReporte(
        r, {{"Código", "codigo_sustancia", 0, 90}, {"Descripción", "nombre_sustancia", 100, 400}});
    ImprimeReporte(r, q);
    q.Close();
}
