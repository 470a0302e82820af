#pragma once
// The attribute picker: lists the variants (attribute pairs) of one article
// at this branch, from its stock rows, and returns the pair chosen by typing,
// scanning a bar code or moving in the grid.
#include <QString>

#include "core/search/CvnFrmBusqueda.h"

class QPushButton;
class QTableView;
class TModeloRejillaBusqueda;

// The search box (edtBuscar) takes at most 20 typed characters; the buttons
// are "&Selecciona" (BtnAceptar, the default one) and "Esc &Salir"
// (BtnCancelar). Search columns (ColumnaBusqueda): 0 attribute 1,
// 1 attribute 2, 2 bar code.
class TFrmBuscaAtributos : public TFrmBusquedaBase {
    Q_OBJECT
public:
    explicit TFrmBuscaAtributos(QWidget* owner = nullptr);
    ~TFrmBuscaAtributos() override;

    QTableView* GridAtributos = nullptr;       // on DMComun->DataExistencias
    QPushButton* btnVerPrecios = nullptr;      // "F3 Ver Precios"
    QPushButton* btnVerExistencias = nullptr;  // "F8 Exist. Sucur."
    TModeloRejillaBusqueda* DSExistencias = nullptr;

    // --- call state ------------------------------------------------------------
    QString CodigoArticulo;
    QString Descripcion;
    QString TituloAtributo1 = QStringLiteral("Atributo1");
    QString TituloAtributo2 = QStringLiteral("Atributo2");

    // Titles and hidden columns from the two definitions (empty: hidden).
    void AsignaDefiniciones(const QString& definicion1, const QString& definicion2);
    // Every variant of the article at this branch, scanner, focus.
    void FormShow();
    // The statement the list is reopened with for the search box's text.
    QString SentenciaFiltro(const QString& texto) const;
    void Filtra();
    void MarcaColumnaBusqueda() override;
    void RecibeScanner(const QByteArray& datos);
    void VerPrecios();
    void VerExistencias();

    void accept() override;   // OK: attribute 1 of the current row, never empty

protected:
    bool TeclaForma(QKeyEvent* k) override;   // F3, F8

private:
    QString CampoColumna(int columna) const;
};

extern TFrmBuscaAtributos* FrmBuscaAtributos;   // the picker while it exists

// Lists the variants of codigo at this branch (caption with codigo and
// descripcion; definicion1 / definicion2 name the attributes' category
// definitions, an empty one hides its column). True when a row was chosen:
// atributo1 and atributo2 then receive its trimmed attributes; otherwise
// they are left as they were. Nothing is shown, and the result is false,
// when attributes are not in use.
bool BuscaAtributos(const QString& codigo, const QString& descripcion,
                    const QString& definicion1, const QString& definicion2, QString& atributo1,
                    QString& atributo2);
