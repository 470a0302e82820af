#include "backoffice/catalogs/CvnCatDoctores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/report/Report.h"

namespace {
constexpr int kFuncionModifica = 267;
}

TfrmCatDoctores::TfrmCatDoctores(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatDoctores");
    setWindowTitle(QStringLiteral("Catálogo de Doctores"));
    Describe({.tabla = QStringLiteral("doctores"),
              .llave = {QStringLiteral("cedula")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Doctor"),
              .busqueda = QStringLiteral("Doctores"),
              .llaveFijaEnRejilla = true});

    dbeClave = EditMayusculas("dbeClave", "cedula", 20);
    dbeNombre = EditMayusculas("dbeNombre", "nombre", 60);
    dbeUniversidad = EditMayusculas("dbeUniversidad", "universidad", 40);
    dbeCalle = EditTexto("dbeCalle", "calle");
    dbeCalle->setMaxLength(60);
    dbeColonia = EditTexto("dbeColonia", "colonia");
    dbeColonia->setMaxLength(60);
    dbeDelegacion = EditTexto("dbeDelegacion", "delegacion");
    dbeDelegacion->setMaxLength(60);
    dbeCiudad = EditTexto("dbeCiudad", "ciudad");
    dbeCiudad->setMaxLength(60);
    dbeCodPostal = EditTexto("dbeCodPostal", "cod_postal");
    dbeCodPostal->setMaxLength(5);
    dbeTelefonos = EditMayusculas("dbeTelefonos", "telefonos", 25);
    AgregaRenglon(QStringLiteral("Cedula Profesional"), dbeClave);
    AgregaRenglon(QStringLiteral("Nombre del Doctor"), dbeNombre);
    AgregaRenglon(QStringLiteral("Universidad:"), dbeUniversidad);
    AgregaRenglon(QStringLiteral("Calle:"), dbeCalle);
    AgregaRenglon(QStringLiteral("Colonia:"), dbeColonia);
    AgregaRenglon(QStringLiteral("Delegación:"), dbeDelegacion);
    AgregaRenglon(QStringLiteral("Ciudad:"), dbeCiudad);
    AgregaRenglon(QStringLiteral("Código Postal:"), dbeCodPostal);
    AgregaRenglon(QStringLiteral("Telefonos:"), dbeTelefonos);
    ConsultaF2(dbeClave, [this] { ConsultaDoctores(); });
    Revisiones = {
        Requerido("cedula", dbeClave, QStringLiteral("Debe registrar la Cedula Profesional del Doctor.")),
        Requerido("nombre", dbeNombre, QStringLiteral("Debe registrar el Nombre del Doctor.")),
        Duplicado({"cedula"}, dbeClave, QStringLiteral("La cedula : %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteDoctor(k[0]); }, {"cedula", "nombre"}),
    };

    RangoReporte(rango, QStringLiteral("Todos los doctores"), QStringLiteral("Cedula Inicial:"),
                 QStringLiteral("Cedula Final:"), QStringLiteral("Cedula"),
                 QStringLiteral("select cedula, nombre from doctores order by cedula"));
    Inicia(DMCorvanta->QryDoctores.get());
    LlenaRangoDoctores();
}

void TfrmCatDoctores::LlenaRangoDoctores()
{
    LlenaRangoReporte();
}

bool TfrmCatDoctores::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        ReiniciaCombos();
        FijaValorCasillas(QStringLiteral("N"));
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        dbeClave->setEnabled(false);
        dbeNombre->setFocus();
    }
    return true;
}

bool TfrmCatDoctores::Valida(QString&, QWidget*&)
{
    // the head office takes every changed doctor on the next export
    Datos()->FieldByName("modificado").SetAsString(QStringLiteral("S"));
    return true;
}

void TfrmCatDoctores::ConsultaDoctores()
{
    EscogeDeCatalogo(dbeClave, QStringLiteral("cedula"), QStringLiteral("Doctores"), QStringLiteral("doctores"));
}

void TfrmCatDoctores::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("c"), QStringLiteral("Catálogo de Doctores"),
                    {"Cedula inicial: " + rango.Inicial().toString(),
                     "Cedula final  : " + rango.Final().toString()},
                    {
                        {"Cedula", "cedula", 0, 90},          {"Nombre", "nombre", 95, 170},
                        {"Domicilio", "calle", 270, 150},     {"Universidad", "universidad", 425, 110},
                        {"Teléfono", "telefonos", 540, 90},   {"Ciudad", "ciudad", 635, 100}
                    });
}
