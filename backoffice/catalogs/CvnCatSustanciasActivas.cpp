#include "backoffice/catalogs/CvnCatSustanciasActivas.h"

#include <QLineEdit>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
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
    Describe({.tabla = QStringLiteral("sustancias_activas"),
              .llave = {QStringLiteral("codigo_sustancia")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Sustancia activa"),
              .busqueda = QStringLiteral("Sustancias Activas"),
              .llaveFijaEnRejilla = true});

    dbeClave = EditMayusculas("dbeClave", "codigo_sustancia", 10);
    dbeDescripcion = EditMayusculas("dbeDescripcion", "nombre_sustancia", 60);
    AgregaRenglon(QStringLiteral("Código:"), dbeClave);
    AgregaRenglon(QStringLiteral("Descripción:"), dbeDescripcion);
    ConsultaF2(dbeClave, [this] { ConsultaSustancias(); });
    Revisiones = {
        Requerido("codigo_sustancia", dbeClave, QStringLiteral("Debe seleccionar el Código.")),
        Requerido("nombre_sustancia", dbeDescripcion, QStringLiteral("Debe registrar la descripción.")),
        Duplicado({"codigo_sustancia"}, dbeClave, QStringLiteral("El código: %1, ya se encuentra registrado."),
                  [](const QStringList& k) {
                      QString nombre;
                      return DMCorvanta->NombreSustancia(k[0], nombre);
                  },
                  {"codigo_sustancia", "nombre_sustancia"}),
    };
    Inicia(DMCorvanta->qrySustanciasActivas.get());
}

bool TfrmCatSustanciasActivas::RehusaOperacion(Operacion op)
{
    FuncionSeguridad = kFuncionModifica;
    if (op == Operacion::Editar)
        FijaDetalleAuditoria("Sustancia Activa: " +
                             Datos()->FieldByName("codigo_sustancia").AsString().trimmed() + " ");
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

void TfrmCatSustanciasActivas::ConsultaSustancias()
{
    EscogeDeCatalogo(dbeClave, QStringLiteral("codigo_sustancia"), QStringLiteral("Sustancias Activas"),
                     QStringLiteral("sustancias_activas"));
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
