#pragma once
// What the two export screens share: their radio groups, the file and
// format choices with the Exportar / Esc Salir row, and the key of a list
// entry.
#include <QString>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class QWidget;
class TGrupoRadio;

// An export screen: it fills itself (FormShow) the first time it shows,
// when the program's settings are read.
class TFormaExporta : public QWidget {
public:
    using QWidget::QWidget;
    virtual void FormShow() = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool mostrada_ = false;
};

// Tab follows the window's layouts: top to bottom, left to right along a
// row. Radio items made after the other controls would otherwise come last.
void OrdenaTabVisual(QWidget& forma);

// The first blank-separated word of an entry ("001 CENTRO" -> "001").
QString PrimeraPalabraExporta(const QString& texto);

TGrupoRadio* GrupoExporta(QWidget* padre, const char* nombre, const QString& titulo,
                          const QStringList& items, int indice);

// " Archivo de Exportación " (replace chosen), "Formato de Exportación "
// (Excel chosen) and the buttons, added to the form's layout; Esc closes it.
void OpcionesExporta(QWidget& forma, QVBoxLayout& layout, TGrupoRadio*& rdgAppend,
                     TGrupoRadio*& rdgFormatoExporta, QPushButton*& btnExporta,
                     QPushButton*& btnSalir);
