#include "pos/sale/CvnPideSeries.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnDialogos.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmPideSeries* FrmPideSeries = nullptr;

namespace {

const QString kAyudaMover =
    QStringLiteral("  Tecla Supr  para pasar un número de serie de una ventana a otra");
const QString kHaciaRenglon = QStringLiteral("<");
const QString kHaciaDisponibles = QStringLiteral(">");

QTableView* Rejilla(QWidget* padre, const char* nombre)
{
    auto* g = new QTableView(padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    g->setMinimumSize(330, 220);
    return g;
}

void Columnas(data::DataSetModel* modelo, const QString& titulo)
{
    modelo->AddColumn(QStringLiteral("NumeroSerie"), titulo, 22);
    modelo->AddColumn(QStringLiteral("NumPedimento"), QStringLiteral("No.Pedimento"), 16);
    modelo->AddColumn(QStringLiteral("Aduana"), QStringLiteral("Aduana"), 16);
    modelo->AddColumn(QStringLiteral("FechaEntrada"), QStringLiteral("Fecha Entrada"), 11);
}

} // namespace

TFrmPideSeries::TFrmPideSeries(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPideSeries"));
    auto* layout = new QVBoxLayout(this);
    auto* rejillas = new QHBoxLayout;
    GridSeriesAsignadas = Rejilla(this, "GridSeriesAsignadas");
    btnMover = new QPushButton(kHaciaRenglon, this);
    btnMover->setObjectName(QStringLiteral("btnMover"));
    btnMover->setAutoDefault(false);
    btnMover->setFixedWidth(40);
    GridSeriesDisponibles = Rejilla(this, "GridSeriesDisponibles");
    rejillas->addWidget(GridSeriesAsignadas, 1);
    rejillas->addWidget(btnMover);
    rejillas->addWidget(GridSeriesDisponibles, 1);
    layout->addLayout(rejillas);

    auto* botones = CreaBotonesAceptar(this, BtnAceptar, BtnCancelar);
    botones->insertStretch(0);
    layout->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    for (QTableView* g : {GridSeriesAsignadas, GridSeriesDisponibles}) {
        g->installEventFilter(this);
        connect(g, &QTableView::doubleClicked, this, [this] { done(1); });
    }
    connect(btnMover, &QPushButton::clicked, this, &TFrmPideSeries::btnMoverClick);
    FijaBordeDialogo(*this);
}

void TFrmPideSeries::Enlaza(data::DataSet& asignadas, data::DataSet& disponibles)
{
    asignadas_ = &asignadas;
    disponibles_ = &disponibles;
    DSSeriesAsignadas = new data::DataSetModel(&asignadas, this);
    Columnas(DSSeriesAsignadas, QStringLiteral("Números de Serie Asignados"));
    DSSeriesAsignadas->AttachView(GridSeriesAsignadas);
    DSSeriesDisponibles = new data::DataSetModel(&disponibles, this);
    Columnas(DSSeriesDisponibles, QStringLiteral("Números de Serie Disponibles"));
    DSSeriesDisponibles->AttachView(GridSeriesDisponibles);
}

bool TFrmPideSeries::eventFilter(QObject* watched, QEvent* event)
{
    auto* rejilla = qobject_cast<QTableView*>(watched);
    if (!rejilla || (rejilla != GridSeriesAsignadas && rejilla != GridSeriesDisponibles))
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        btnMover->setText(rejilla == GridSeriesDisponibles ? kHaciaRenglon : kHaciaDisponibles);
        StatusBar1->showMessage(kAyudaMover);
        break;
    case QEvent::FocusOut:
        StatusBar1->clearMessage();
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_Delete:
            btnMoverClick();
            return true;
        case Qt::Key_Left:
            GridSeriesAsignadas->setFocus();
            return true;
        case Qt::Key_Right:
            GridSeriesDisponibles->setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            done(1);
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmPideSeries::btnMoverClick()
{
    if (!asignadas_ || !disponibles_)
        return;
    const bool haciaRenglon = btnMover->text() == kHaciaRenglon;
    data::DataSet& origen = haciaRenglon ? *disponibles_ : *asignadas_;
    data::DataSet& destino = haciaRenglon ? *asignadas_ : *disponibles_;
    QTableView* rejilla = haciaRenglon ? GridSeriesDisponibles : GridSeriesAsignadas;
    if (!origen.Active() || !destino.Active() || origen.IsEmpty()) {
        rejilla->setFocus();
        return;
    }
    if (!destino.Append()) {
        rejilla->setFocus();
        return;
    }
    if (haciaRenglon)
        destino.FieldByName(QStringLiteral("IdSerie")).SetAsInteger(IdRenglon);
    // The customs data travel with the number, whichever way it goes.
    for (const char* campo :
         {"Articulo", "NumeroSerie", "NumPedimento", "Aduana", "FechaEntrada", "InfoAdicional"}) {
        const QString nombre = QString::fromLatin1(campo);
        const data::Field* de = origen.FindField(nombre);
        data::Field* a = destino.FindField(nombre);
        if (de && a)
            a->SetAsVariant(de->AsVariant());
    }
    if (destino.Post())
        origen.Delete();
    else
        destino.Cancel();
    rejilla->setFocus();
}

void TFrmPideSeries::done(int resultado)
{
    const int asignados = asignadas_ && asignadas_->Active() ? asignadas_->RecordCount() : 0;
    if (resultado == 1) {
        if (asignados != Requeridos) {
            RechazaCaptura(GridSeriesDisponibles, "Deben registrarse " + QString::number(Requeridos) +
                                                      " números de serie");
            return;
        }
    } else if (asignados != Iniciales) {
        RechazaCaptura(GridSeriesAsignadas, "Para cancelar, debe dejar " +
                                                QString::number(Iniciales) +
                                                " números de serie tal y como inicio");
        return;
    }
    QDialog::done(resultado);
}

bool PideSeries(int idRenglon, const QString& articulo, const QString& descripcion,
                double cantidad)
{
    data::DataSet& asignadas = *DMComun->DataGridSeriesAsignadas;
    data::DataSet& disponibles = *DMComun->DataGridSeriesDisponibles;
    // The filters go in every case, also when the dialog fails.
    struct Libera {
        data::DataSet& a;
        data::DataSet& b;
        ~Libera()
        {
            FrmPideSeries = nullptr;
            for (data::DataSet* s : {&a, &b}) {
                s->SetFiltered(false);
                s->SetFilterPredicate({});
            }
        }
    } libera{asignadas, disponibles};

    asignadas.SetFilterPredicate([idRenglon](const data::DataSet& s) {
        return s.FieldByName(QStringLiteral("IdSerie")).AsInteger() == idRenglon;
    });
    asignadas.SetFiltered(true);
    const QString clave = articulo.trimmed();
    disponibles.SetFilterPredicate([clave](const data::DataSet& s) {
        return s.FieldByName(QStringLiteral("Articulo")).AsString().trimmed() == clave;
    });
    disponibles.SetFiltered(true);
    for (data::DataSet* s : {&asignadas, &disponibles}) {
        s->SetSort(QStringLiteral("NumeroSerie ASC"));
        s->First();
    }

    TFrmPideSeries forma(ui::Parent());
    FrmPideSeries = &forma;
    forma.setWindowTitle(QStringLiteral("Asignación de Números de Serie del Artículo ") + descripcion);
    forma.IdRenglon = idRenglon;
    forma.Articulo = articulo;
    forma.Requeridos = static_cast<int>(std::trunc(cantidad));
    forma.Iniciales = asignadas.Active() ? asignadas.RecordCount() : 0;
    forma.Enlaza(asignadas, disponibles);
    const bool hayDisponibles = disponibles.Active() && !disponibles.IsEmpty();
    if (hayDisponibles) {
        forma.btnMover->setText(QStringLiteral("<"));
        forma.GridSeriesDisponibles->setFocus();
    } else {
        forma.btnMover->setText(QStringLiteral(">"));
        forma.GridSeriesAsignadas->setFocus();
    }
    return ui::RunModal(forma) == 1;
}
