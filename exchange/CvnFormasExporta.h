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

// An export screen: the list of kinds at its top, its own filters, and at
// its bottom the file and format choices with the Exportar / Esc Salir row.
// It fills itself (FormShow) the first time it shows, when the program's
// settings are read.
class TFormaExporta : public QWidget {
public:
    TGrupoRadio* rdgSeleccionArchivos;
    TGrupoRadio* rdgAppend = nullptr;
    TGrupoRadio* rdgFormatoExporta = nullptr;
    QPushButton* btnExporta = nullptr;
    QPushButton* btnSalir = nullptr;

    virtual void FormShow() = 0;
    virtual void rdgSeleccionArchivosClick() = 0;
    virtual void btnExportaClick() = 0;

protected:
    TFormaExporta(QWidget* parent, const char* nombre, const QString& titulo, const QString& tituloLista);
    // Where the screen's own controls go, below the list.
    QVBoxLayout& Cuerpo() { return *cuerpo_; }
    // The choices and the buttons after the screen's own controls.
    void TerminaForma();
    // The chosen kind's text.
    QString Seleccion() const;
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* cuerpo_;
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
