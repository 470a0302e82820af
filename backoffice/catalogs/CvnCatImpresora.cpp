/*
 * Builds the form that maintains the rows of impresoras on top of TFrmCatalogo, which drives the
 * operations and calls the overrides here. The constructor creates the boxes with their column
 * names, sets up the report range and the save checks, and then calls Inicia. The printer type
 * combo is given no column name, so it has its own path: MuestraRegistro shows tipo_impresora in
 * it and EscribeControlesNoLigados writes it back. Both depend on Estado, which is empty while
 * browsing and holds ALTA, MODIFICA or BAJA during an operation.
 */
#include "backoffice/catalogs/CvnCatImpresora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"

namespace {
constexpr int kFuncionModifica = 205;
} // namespace

TfrmCatImpresora::TfrmCatImpresora(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatImpresora");
    setWindowTitle(QStringLiteral("Catálogo de Impresoras"));
    Describe({.tabla = QStringLiteral("impresoras"),
              .llave = {QStringLiteral("id_impresora")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Impresora"),
              .busqueda = QStringLiteral("Impresoras")});

    edtClave = EditMayusculas("edtClave", "id_impresora", 6);
    edtDescripcion = EditMayusculas("edtDescripcion", "nombre", 30);
    cmbTipoImpresora = ListaPrefijo("cmbTipoImpresora", {QStringLiteral("A   ARCHIVO"), QStringLiteral("L   LASER CON PCL"),
                                                         QStringLiteral("S  LASER SIN PCL"), QStringLiteral("M  MATRICIAL")});
    chkVistaPrevia = CasillaSN("chkVistaPrevia", QStringLiteral("Vista Previa"), "vista_previa");
    AgregaRenglon(QStringLiteral("&Clave:"), edtClave);
    AgregaRenglon(QStringLiteral("&Descripción:"), edtDescripcion);
    AgregaRenglon(QStringLiteral("Tipo impresora:"), cmbTipoImpresora, chkVistaPrevia);
    const struct { const char* etiqueta; const char* campo; } secuencias[] = {
        {"&Retorno de Carro:", "retorno_de_carro"}, {"Salto de linea:", "salto_linea"},
        {"Salto de hoja:", "salto_hoja"}, {"Salto de líneas inicio:", "salta_lineas_inicio"},
        {"Salto de líneas final:", "salta_lineas_final"}, {"Tipo de letra:", "tipo_letra"},
        {"Tipo de letra inicio linea:", "tipo_letra_inicio"}, {"Tipo de letra fin linea:", "tipo_letra_fin"},
        {"Separación entre lineas:", "separacion_entre_lineas"}, {"Paso comprimido:", "paso_comprimido"},
        {"Líneas por página:", "lineas_por_pagina"}, {"Corta papel:", "corta_papel"},
        {"Suelta hoja:", "suelta_hoja"}, {"Reinicio impresora:", "reset_impresora"},
        {"Lectura báscula:", "lectura_bascula"}, {"Abre cajón:", "abre_cajon"},
        {"Código barras:", "codigo_barras"}, {"Calor impresora:", "calor_impresora"},
        {"Columnas:", "columnas"}};
    // The object name is edt_ plus the column, so salto_hoja gives edt_salto_hoja. calor_impresora
    // and columnas get a plain text box, the rest a box limited to 50 characters. Labels go
    // through fromUtf8 because some carry accents.
    for (const auto& s : secuencias) {
        const QString campo = QString::fromLatin1(s.campo);
        QLineEdit* e = campo == QLatin1String("calor_impresora") || campo == QLatin1String("columnas")
                           ? EditTexto("edt_" + campo, campo)
                           : EditMayusculas("edt_" + campo, campo, 50);
        AgregaRenglon(QString::fromUtf8(s.etiqueta), e);
    }
    ConsultaF2(edtClave, [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Impresoras"), QStringLiteral("impresoras"), codigo,
                      descripcion);
    });
    // textChanged also fires when code sets the key, so moving to another record refreshes the
    // type combo. During an operation the handler does nothing, or typing a new key would disturb
    // the type already chosen.
    connect(edtClave, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraRegistro();
    });
    RangoReporte(rango, QStringLiteral("Todas las impresoras"), QStringLiteral("Impresora Inicial:"),
                 QStringLiteral("Impresora Final:"), QStringLiteral("Impresora"),
                 QStringLiteral("select id_impresora, nombre from impresoras order by id_impresora"));
    Revisiones = {
        Requerido("id_impresora", edtClave, QStringLiteral("Debe registrar la Clave.")),
        Duplicado({"id_impresora"}, edtClave, QStringLiteral("La impresora: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteImpresora(k[0]); }, {"id_impresora"}),
    };
    // Comes after the controls, the range and Revisiones have been set up. The range lists are
    // filled last, from the query given to RangoReporte.
    Inicia(ConsultaPropia(this, QStringLiteral("qryImpresora")));
    LlenaRangoReporte();
}

bool TfrmCatImpresora::DespuesDeIniciar(Operacion op)
{
    if (op == Operacion::Nuevo) {
        // A new printer starts on the first entry, A, with its key open for typing.
        cmbTipoImpresora->setCurrentIndex(0);
        edtClave->setEnabled(true);
        edtClave->setFocus();
    } else if (op == Operacion::Editar) {
        EditaSinLlave(edtClave, edtDescripcion);
    }
    return true;
}

void TfrmCatImpresora::EscribeControlesNoLigados()
{
    // Written in an addition or a change only, since a deletion has no value to store. The 1 fits
    // the one-letter code at the start of the entries, as in "L   LASER CON PCL".
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"))
        EscribeLista(cmbTipoImpresora, "tipo_impresora", 1);
}

void TfrmCatImpresora::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    // In ALTA and MODIFICA the combo holds the user's choice, and reading the stored type again
    // would overwrite it.
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA"))
        MuestraLista(cmbTipoImpresora, "tipo_impresora");
    // Opens the key again after a change, which had moved the focus past it to the description.
    if (Estado.isEmpty())
        edtClave->setEnabled(true);
}

void TfrmCatImpresora::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("i"), QStringLiteral("Catálogo de Impresoras"),
                    {"Impresora inicial: " + rango.TextoInicial(), "Impresora final  : " + rango.TextoFinal()},
                    {{"Clave", "id_impresora", 0, 70},
                     {QStringLiteral("Descripción"), "nombre", 80, 250},
                     {"Tipo", "tipo_impresora", 340, 40},
                     {"Columnas", "columnas", 390, 70, true},
                     {"Vista previa", "vista_previa", 470, 80}});
}
