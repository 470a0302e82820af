#pragma once
// Printing of the text files that tickets, receipts, cut reports and orders
// are written to: raw on a till printer, with the printer definition's
// sequences around the text, or as a simple page report.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/util/CvnTiposImpresora.h"

class QPlainTextEdit;
class QPushButton;
class TRawPrint;
struct impresoras;

class TFrmGeneraImpresion : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGeneraImpresion(QWidget* owner = nullptr);
    ~TFrmGeneraImpresion() override;

    QPlainTextEdit* Memo1;
    QPushButton* BtnImprimir;   // "F3 Imprimir"
    QPushButton* BtnSalir;      // "Esc &Salir", result 2
    std::unique_ptr<TRawPrint> RawPrint;

    // Prints (asks for a printer first when none is named).
    void BtnImprimirClick();

    // Filled by ImprimeArchivoTexto.
    QString Archivo;
    QString IdImpresora;
    QString Modo;
    QString Impresora;
    QString Titulo;
    QString TextoCodigoBarras;
    bool Dialogo = false;
    bool Logo = false;
    int Copias = 1;
    int LineasEncabezado = 0;
    int AltoLinea = 15;
    int TamanoLetra = 7;
    bool LimpiaControles = true;
    QStringList Lineas;          // the file's lines, as Memo1 shows them
    bool Correcto = true;        // no print run of this window failed

    void reject() override;      // Esc answers 2, as BtnSalir
    // "LASERSINPCL" or mode "S": a page report instead of a raw job.
    bool ImprimeComoReporte() const;

private:
    void ImprimeCrudo();
};

extern TFrmGeneraImpresion* FrmGeneraImpresion;

// Prints the text file `archivo`. idImpresora is the printer definition's
// name ("LASERSINPCL" prints as a page report, as does mode "S"); the
// definition itself is the one loaded in gImpresora. Copies 0 print one;
// line height 0 means 15 and font size 0 means 7. Without a printer name,
// and with the dialog flag, the window is shown first. A file that can't
// be read and a printer that can't be printed on are shown and logged;
// the result is false then (with the text in *error when given).
// limpiaControles: the text's control characters (below 32, DEL and
// U+0080-U+009F) are dropped (the font
// sequences of the definition and ESC ! 0, ESC ! 1, ESC @ stay), so no
// data written into a ticket can cut the paper or open the drawer; only
// a template in a printer language of its own turns it off.
bool ImprimeArchivoTexto(const QString& archivo, const QString& idImpresora, const QString& modo,
                         const QString& impresora, const QString& titulo,
                         const QString& textoCodigoBarras, bool dialogo, bool logo, int copias,
                         int lineasEncabezado, int altoLinea, int tamanoLetra,
                         QString* error = nullptr, bool limpiaControles = true);

// The bytes of one copy of a raw text job on the printer definition `imp`:
// its start sequences, each line + CR LF sequence (header lines repeated
// after every 60 lines, "&CBarras&" lines as barcodes), the barcode text
// and the end sequences. secuenciaCodigoBarras is the ticket's barcode
// start (gTicketSecuenciaCodigoBarras).
QByteArray ArmaImpresionTexto(const impresoras& imp, const QStringList& lineas,
                              const QString& textoCodigoBarras, int lineasEncabezado,
                              const QString& secuenciaCodigoBarras, bool limpiaControles = true);

// The lines of a text as the print window splits it: CR LF, CR or LF end
// a line; a final line end adds no empty line.
QStringList LineasDeTexto(const QString& texto);

// Starts the desktop's calculator; says so when there is none.
void AbreCalculadora();
// Programs tried by AbreCalculadora, in order (tests may change it).
extern QStringList gCalculadoras;
// The list back to the desktops' calculators (InicializaVariablesGlobales).
void InicializaGlobalesImpresion();
