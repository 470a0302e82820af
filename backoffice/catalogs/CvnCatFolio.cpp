#include "backoffice/catalogs/CvnCatFolio.h"

#include <QLineEdit>
#include <QTabWidget>

#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
constexpr int kModificaFolios = 211;
constexpr int kModificaMotivos = 231;

QString Codigo(const data::Query& d, const char* campo) { return d.FieldByName(campo).AsString().trimmed(); }
} // namespace

// --- folio series -----------------------------------------------------------------------

TfrmCatFolio::TfrmCatFolio(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatFolio");
    setWindowTitle(QStringLiteral("Catálogo de Folios"));
    Describe({.tabla = QStringLiteral("folios"),
              .llave = {QStringLiteral("id_folio"), QStringLiteral("id_caja")},
              .derecho = kModificaFolios,
              .etiqueta = QStringLiteral("Folio"),
              .busqueda = QStringLiteral("Folios"),
              // the programs create the series; none is added or deleted here
              .soloCambios = true});

    edtClave = EditMayusculas("edtClave", "id_folio", 3);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 30);
    edtCaja = EditTexto("edtCaja", "id_caja");
    edtFolio = EditTexto("edtFolio", "folio");
    edtFolioLimite = EditTexto("edtFolioLimite", "folio_limite");
    AgregaRenglon(QStringLiteral("Clave del folio:"), edtClave);
    AgregaRenglon(QStringLiteral("Descripción:"), edtDescripcion);
    AgregaRenglon(QStringLiteral("Caja:"), edtCaja);
    AgregaRenglon(QStringLiteral("Folio Turno:"), edtFolio);
    AgregaRenglon(QStringLiteral("Folio Limite:"), edtFolioLimite);
    edtFolioLimite->setVisible(gUsaFacturaElectronica);
    ConsultaF2(edtClave, [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Folios"), QStringLiteral("folios"), codigo,
                      descripcion);
    });
    RangoReporte(rango, QStringLiteral("Todos los folios"), QStringLiteral("Folio Inicial:"),
                 QStringLiteral("Folio Final:"), QStringLiteral("Folio"),
                 QStringLiteral("select distinct id_folio, descripcion from folios order by id_folio"));
    Inicia(ConsultaPropia(this, QStringLiteral("qryFolio")));
    LlenaRangoReporte();
    ApagaComandos(*this, {QStringLiteral("Nuevo"), QStringLiteral("Borrar")});
}

bool TfrmCatFolio::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Editar) {
        edtClave->setEnabled(false);
        edtCaja->setEnabled(false);
        edtDescripcion->setFocus();
    }
    return true;
}

// A number below the last one used makes the next documents repeat numbers:
// the user is asked, and No keeps the stored number.
bool TfrmCatFolio::Valida(QString&, QWidget*& control)
{
    data::Query& d = *Datos();
    if (Estado != QLatin1String("MODIFICA"))
        return true;
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q,
                               "select folio from folios where id_folio = " + data::Quote(Codigo(d, "id_folio")) +
                                   " and id_caja = " + data::QuoteValue(d.FieldByName("id_caja").OldValue().isNull()
                                                                            ? d.FieldByName("id_caja").AsVariant()
                                                                            : d.FieldByName("id_caja").OldValue()),
                               error))
        return false;
    if (q.IsEmpty())
        return true;
    const qint64 ultimo = q.FieldByName("folio").AsLargeInt();
    const qint64 nuevo = d.FieldByName("folio").AsLargeInt();
    if (nuevo >= ultimo)
        return true;
    if (ui::Ask("El folio " + QString::number(nuevo) + " es menor al último utilizado (" + QString::number(ultimo) +
                "); se repetirán folios. ¿Desea continuar?",
                QString(), ui::Answer::No, ui::Icon::Warning))
        return true;
    d.FieldByName("folio").SetAsLargeInt(ultimo);
    Ligas()->Refresh();
    control = edtFolio;
    return false;
}

void TfrmCatFolio::MuestraRegistro()
{
    if (Estado.isEmpty()) {
        edtClave->setEnabled(true);
        edtCaja->setEnabled(true);
    }
}

void TfrmCatFolio::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("f"), QStringLiteral("Catálogo de Folios de Operaciones"),
                    {"Folio inicial: " + rango.TextoInicial(), "Folio final  : " + rango.TextoFinal()},
                    {{"Clave", "id_folio", 0, 60},
                     {"Caja", "id_caja", 70, 60, true},
                     {"Folio", "folio", 140, 90, true},
                     {QStringLiteral("Descripción"), "descripcion", 250, 300}});
}

// --- return reasons ---------------------------------------------------------------------

TfrmCatMotivoDevolucion::TfrmCatMotivoDevolucion(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatMotivoDevolucion");
    setWindowTitle(QStringLiteral("Catálogo Motivos de Devolución"));
    Describe({.tabla = QStringLiteral("motivos_devolucion"),
              .llave = {QStringLiteral("cod_motivo")},
              .derecho = kModificaMotivos,
              .etiqueta = QStringLiteral("Clave motivo"),
              .busqueda = QStringLiteral("Motivos de Devolución")});

    edtClave = EditMayusculas("edtClave", "cod_motivo", 1);
    edtDescripcion = EditMayusculas("edtDescripcion", "descripcion", 30);
    AgregaRenglon(QStringLiteral("Clave:"), edtClave);
    AgregaRenglon(QStringLiteral("Descripción:"), edtDescripcion);
    ConsultaF2(edtClave, [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Motivos de Devolución"),
                      QStringLiteral("motivos_devolucion"), codigo, descripcion);
    });
    RangoReporte(rango, QStringLiteral("Todos los motivos de devolución"), QStringLiteral("Clave Inicial:"),
                 QStringLiteral("Clave Final:"), QStringLiteral("Motivo"),
                 QStringLiteral("select cod_motivo, descripcion from motivos_devolucion order by cod_motivo"));
    Revisiones = {
        Requerido("cod_motivo", edtClave, QStringLiteral("Debe seleccionar la clave de la devolución.")),
        Requerido("descripcion", edtDescripcion, QStringLiteral("Debe registrar la descripción de la devolución.")),
        Duplicado({"cod_motivo"}, edtClave, QStringLiteral("El Motivo de Devolución: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteMotivoDevolucion(k[0]); },
                  {"cod_motivo", "descripcion"}),
    };
    Inicia(ConsultaPropia(this, QStringLiteral("qryDevolucion")));
    LlenaRangoReporte();
}

bool TfrmCatMotivoDevolucion::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        edtClave->setEnabled(true);
        edtClave->setFocus();
    } else if (op == Operacion::Editar) {
        edtClave->setEnabled(false);
        edtDescripcion->setFocus();
    }
    return true;
}

void TfrmCatMotivoDevolucion::MuestraRegistro()
{
    if (Estado.isEmpty())
        edtClave->setEnabled(true);
}

void TfrmCatMotivoDevolucion::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("motivos_devolucion"), QStringLiteral("Catálogo de motivos de devolución"),
                    {"Clave inicial: " + rango.TextoInicial(), "Clave final  : " + rango.TextoFinal()},
                    {{"Clave", "cod_motivo", 0, 60}, {QStringLiteral("Descripción"), "descripcion", 70, 300}});
}
