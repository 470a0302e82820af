/*
 * Offers PDF documents as radio buttons and opens the chosen one in the desktop's viewer.
 * MuestraPDF builds two parallel lists, texts and file paths, and picks the starting item. It then
 * passes them to the form, opens that document at once and leaves the window up for further
 * choices. A position in the lists is also the button's id, which is how a click finds its file.
 */
#include "core/dialogs/CvnMuestraPDF.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/util/CvnTiposPrograma.h"
#include "core/util/TPString.h"
#include "platform/ui/Dialogs.h"

namespace {

struct Manual {
    const char* archivo;
    const char* item;
    // Compared with gModulo to choose the starting item. The installer's table leaves it empty
    // because its branch doesn't read it.
    const char* modulo;   // program whose manual it is
};

// The order counts: it is the order on screen, and the first of these found on disk is the one
// opened.
const Manual kManualesInstalador[] = {
    {"RequerimientosTecnicosCorvanta.pdf", "Requerimientos", ""},
    {"CaracteristicasVersionesCorvanta.pdf", "Características", ""},
    {"ManualInstalacionCorvanta.pdf", "Instalación", ""},
};

const Manual kManualesProgramas[] = {
    {"ManualVentasCorvanta.pdf", "Ventas", "VENTAS"},
    {"ManualCatalogosCorvanta.pdf", "Catalogos", "CATALOGOS"},
    {"ManualImportaExportaCorvanta.pdf", "Importa/Exporta", "IMPORTACION"},
    {"ManualReportesCorvanta.pdf", "Reportes", "REPORTES"},
};

// Both the caption of the closing item and the mark rdgOPcionesClick recognises it by.
const QString kSalir = QStringLiteral("Salir");

} // namespace

TfrmMuestraPDF::TfrmMuestraPDF(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMuestraPDF"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    rdgOPciones = new QGroupBox(this);
    rdgOPciones->setObjectName(QStringLiteral("rdgOPciones"));
    rejilla_ = new QGridLayout(rdgOPciones);
    Opciones = new QButtonGroup(this);
    Opciones->setExclusive(true);
    layout->addWidget(rdgOPciones);
    // idClicked comes from clicks, not from setChecked, so FijaItemIndex selects an item without
    // opening it.
    connect(Opciones, &QButtonGroup::idClicked, this, &TfrmMuestraPDF::rdgOPcionesClick);
}

// Meant for one call per form: it adds buttons without removing earlier ones, and their ids start
// again at 0.
void TfrmMuestraPDF::PonOpciones(const QStringList& textos, const QStringList& archivos,
                                 int columnas)
{
    archivos_ = archivos;
    for (int i = 0; i < textos.size(); ++i) {
        auto* boton = new QRadioButton(textos[i], rdgOPciones);
        boton->setObjectName(QStringLiteral("rdgOPciones%1").arg(i));
        Opciones->addButton(boton, i);
        // Fills row by row: with 4 columns, item 5 goes to row 1, column 1. qMax keeps a count of
        // 0 from dividing by zero.
        rejilla_->addWidget(boton, i / qMax(1, columnas), i % qMax(1, columnas));
    }
}

int TfrmMuestraPDF::ItemIndex() const
{
    // -1 when nothing is checked.
    return Opciones->checkedId();
}

void TfrmMuestraPDF::FijaItemIndex(int indice)
{
    if (QAbstractButton* b = Opciones->button(indice))
        b->setChecked(true);
}

QStringList TfrmMuestraPDF::Items() const
{
    QStringList textos;
    for (QAbstractButton* b : Opciones->buttons())
        textos << b->text();
    return textos;
}

void TfrmMuestraPDF::CargaDocumento(int indice)
{
    if (indice < 0 || indice >= archivos_.size())
        return;
    const QString archivo = archivos_[indice];
    if (!QFileInfo(archivo).isFile()) {
        ui::Message("No existe el archivo \r\n" + archivo);
        return;
    }
    setWindowTitle(archivo);
    // The path is made absolute because a relative one would not give a complete file URL.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archivo).absoluteFilePath())))
        ui::Message("No se pudo abrir el archivo " + archivo + " en el visor de PDF del sistema" +
                    "\r\nPara mostrar PDFs, actualice el Adobe Reader (https://get.adobe.com/reader/)");
}

void TfrmMuestraPDF::rdgOPcionesClick(int indice)
{
    // Tested before loading: "Salir" has an empty path, which CargaDocumento would report as a
    // missing file.
    if (QAbstractButton* b = Opciones->button(indice); b && b->text() == kSalir) {
        done(2);
        return;
    }
    CargaDocumento(indice);
}

void MuestraPDF(const QString& ruta)
{
    TfrmMuestraPDF forma(ui::Parent());
    QStringList textos, archivos;
    int columnas = 1;
    int seleccion = -1;
    QString directorio;
    if (QFileInfo(ruta).isFile()) {
        textos << QStringLiteral("CFD") << kSalir;
        archivos << ruta << QString();
        seleccion = 0;
        columnas = 2;
    } else {
        directorio = AgregaDiagonal(ruta) + QStringLiteral("manual/");
        if (gModulo == QLatin1String("INSTALACION")) {
            for (const Manual& m : kManualesInstalador) {
                const QString archivo = directorio + QString::fromLatin1(m.archivo);
                // Missing manuals are still listed here, and choosing one gives the message of
                // CargaDocumento. If just the second file exists, seleccion is 1.
                if (seleccion < 0 && QFileInfo(archivo).isFile())
                    seleccion = int(textos.size());
                textos << QString::fromUtf8(m.item);
                archivos << archivo;
            }
            columnas = 4;
        } else {
            for (const Manual& m : kManualesProgramas) {
                const QString archivo = directorio + QString::fromLatin1(m.archivo);
                if (!QFileInfo(archivo).isFile())
                    continue;
                // Taken before the text is added, so it is the position this item is about to get.
                // Skipped files don't count: with the Catalogos manual missing, Reportes gets 2
                // instead of 3.
                if (gModulo == QLatin1String(m.modulo))
                    seleccion = int(textos.size());
                textos << QString::fromUtf8(m.item);
                archivos << archivo;
            }
            columnas = int(textos.size()) + 1;   // all in one row
        }
        textos << kSalir;
        archivos << QString();
    }
    // A program whose own manual is missing ends here too, even when manuals of other programs
    // were found.
    if (seleccion < 0) {
        ui::Message("No existe archivo de ayuda para " + gModulo + "\r\n en directorio " +
                    directorio);
        return;
    }
    forma.PonOpciones(textos, archivos, columnas);
    forma.FijaItemIndex(seleccion);
    // Called directly because the selection above emits no click. The viewer is asked to open the
    // document before the chooser starts waiting.
    forma.CargaDocumento(seleccion);
    ui::RunModal(forma);
}
