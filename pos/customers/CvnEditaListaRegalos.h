#pragma once
// The gift-registry editor ("Edición de Lista de Regalos"): events with
// their honoree and the articles wished for, kept at once in
// mesa_regalos_solicitados; in apply mode the quantities a guest takes now
// (kept by this editor alone, never in the shared table) become sale lines
// of the event. F5 prints the event's list, or with no event the report of
// the events of a date range with the quantities given so far.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The gift-registry editor; modo true during an operation with an editable
// grid. Does nothing while the gift-registry feature (gUsaMesaRegalos) is off.
void EditaListaRegalos(bool modo);

// The report of the events of a date range (and of one event when given):
// each requested article with the quantity given so far, the net sum of its
// acquisitions (returns included). Reads only. False with the message shown
// when there is nothing to report.
bool ReporteMesaRegalos(const QDate& desde, const QDate& hasta, const QString& evento);
// The pages of the last registry report or listing shown.
namespace report { class Document; }
extern std::shared_ptr<report::Document> gUltimoReporteMesaRegalos;
// Its statement (both database kinds read it).
QString SentenciaReporteMesaRegalos(const QDate& desde, const QDate& hasta, const QString& evento);

class TfrmEditaListaRegalos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaListaRegalos(bool aplica, QWidget* parent = nullptr);
    ~TfrmEditaListaRegalos() override;

    struct TRenglon {
        QString articulo, atributo1, atributo2, descripcion;
        double precio = 0, existencia = 0, cantidad = 0;
        QString existenciaMostrada;   // the stock as this till shows it
        double comprar = 0;   // this editor's own: what the guest takes now
        bool usa1 = false, usa2 = false;   // the article is kept by attribute 1, 2
    };

    QLineEdit* edtEvento = nullptr;
    QLineEdit* edtFestejado = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QTableWidget* Grid = nullptr;
    // the report selection page
    QStackedWidget* Paginas = nullptr;
    QWidget* pagReporte = nullptr;
    QDateEdit *dtpInicial = nullptr, *dtpFinal = nullptr;
    QLineEdit* edtIdEvento = nullptr;
    QPushButton *btnAceptarReporte = nullptr, *btnSalirReporte = nullptr;
    QAction *mnuLocaliza = nullptr, *mnuBusca = nullptr, *mnuAplicar = nullptr, *mnuElimina = nullptr,
            *mnuImprime = nullptr, *mnuEdita = nullptr, *mnuAplicaParcial = nullptr,
            *mnuNuevo = nullptr, *mnuTermina = nullptr;

    bool ModoAplica = false;
    QString Evento;
    QString Festejado;
    QDate FechaEvento;
    bool Editable = true;
    QList<TRenglon> Renglones;

    // Loads an event by code; false ("Id. Evento ... no existente" when
    // avisa) when there is none. An empty code closes the event.
    bool CargaEvento(const QString& codigo, bool avisa = true);
    // Posts an article to the list: a negative quantity counts as positive,
    // fractions only for articles sold by weight, an article already listed
    // asks "Agregar Cantidad ?" and adds to its row.
    bool AgregaArticulo(const QString& llave, double cantidad);
    // Posts a row's requested quantity.
    bool FijaCantidad(int renglon, double cantidad);
    // The quantity the guest takes now of a row (apply mode).
    void FijaComprar(int renglon, double cantidad);
    // Del on a row: asks for a listed article, then deletes it.
    bool EliminaRenglon(int renglon);
    // F3: the rows to take now become sale lines of the event.
    bool Aplica();
    bool NuevoEvento();
    bool EditaEvento();
    bool EliminaEvento();
    bool ImprimeEvento();
    void Localiza();
    // The events of a day to choose from; the chosen one is loaded (conF2:
    // asked by F2 in "Fecha", not by leaving it).
    bool BuscaEventosDelDia(const QDate& dia, bool conF2 = false);
    // The events by the honoree's name in "Festejado"; the chosen one is loaded.
    bool BuscaFestejado(bool conF2);
    // F2 in the grid: the article search, several articles on the new row.
    void BuscaArticulos();
    void HabilitaComandos();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void LlenaRejilla();
    void CeldaCambiada(int renglon, int columna);
    bool ActualizaCantidad(const TRenglon& r);
    int Busca(const QString& articulo, const QString& atributo1, const QString& atributo2) const;
    // The grid's keys: true when the key was used (or kept from acting) here.
    bool TeclaRejilla(QKeyEvent* k);
    void EnterRejilla(int renglon, int columna);
    // The new row's article, waiting for the attributes typed after it.
    bool RegistraPendiente();
    std::optional<TRenglon> pendiente_;
    bool rechazada_ = false;   // the last cell typed was refused
    QList<QWidget*> camposCabecera_;
    bool llenando_ = false;
    bool buscandoCabecera_ = false;   // a header F2 search is open: leaving a field searches nothing
};
