#pragma once
// The product manuals, or one given PDF file, opened in the desktop's PDF
// viewer from a small chooser window (one item per document, then "Salir").
#include <QDialog>
#include <QString>
#include <QStringList>
#include "platform/sys/ParaPruebas.h"

class QButtonGroup;
class QGridLayout;
class QGroupBox;

class TfrmMuestraPDF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMuestraPDF(QWidget* owner = nullptr);

    QGroupBox* rdgOPciones;
    QButtonGroup* Opciones;

    // Items (texts) and, for each, its file ("" for "Salir").
    void PonOpciones(const QStringList& textos, const QStringList& archivos, int columnas);
    CVN_PARA_PRUEBAS int ItemIndex() const;
    void FijaItemIndex(int indice);
    CVN_PARA_PRUEBAS QStringList Items() const;
    // Opens the item's file; "Salir" closes the window.
    void rdgOPcionesClick(int indice);
    void CargaDocumento(int indice);

private:
    QStringList archivos_;
    QGridLayout* rejilla_;
};

// With a file: that PDF ("CFD"). With a folder: the manuals of its "manual"
// folder, the running program's selected. Nothing to show gives a message.
void MuestraPDF(const QString& ruta);
