#pragma once
// The questions that Enter answers Yes, each by its whole text as the
// programs ask it ("…" a part chosen at run time, {a|b} either text), with
// why Yes keeps the work. Read by the sources' question guard and, as each
// question is shown, by the test main.
#include <QMap>
#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

#include "platform/ui/DialogObserver.h"

namespace test {

const QMap<QString, QString>& PreguntasConSi();

// Lower case, without accents: how the list writes a text.
QString NormalizaPregunta(const QString& s);

// True when the question as shown is one the list names.
bool PreguntaConSiRevisada(const QString& texto);

// The answer that leaves the capture behind, by the question's own words:
// No where it asks to keep it ("Desea conservar la captura ?", "… guardar
// los cambios …"), Yes where it asks to leave without ("… sin conservar …")
// or to drop it ("descartar", "perder", "desechar", "abandonar"); none where
// its words say neither.
std::optional<ui::Answer> RespuestaQuePierde(const QString& texto);

// The test main's observer of every dialog shown: a question that Enter
// answers Yes (a ui::Ask, or a window whose Enter button is "Sí") whose text
// the list does not name fails the test that showed it; one asked with no
// capture pending (the trial below cannot try it) fails there too when
// Enter is the answer its own words say loses the capture.
void RevisaPreguntaMostrada(const ui::testing::Record& r, QDialog* dialogo);

// Which answer loses the work, seen by answering each question both ways.
// As a question is shown with a capture pending in a window (a record being
// added or changed, its fields typed), what is pending is taken; once the
// event that asked it has run, the answer kept it when the database was
// sent a write or the record is still there, typed, and lost it otherwise.
// The answer a test did not give is seen by running that test again (a
// process of its own) with that one question answered the other way. A
// question whose Enter loses what the other answer keeps fails; one the
// trial cannot reach is judged by its words (RespuestaQuePierde) and named
// with the reason.
//   VigilaPreguntas() once in the test main; its application calls
//   EntraEvento(type)/SaleEvento() around each event; after the tests,
//   JuzgaPreguntas() (the failures it found; 0 in a run again).
void VigilaPreguntas();
void EntraEvento(int tipo);
void SaleEvento();
int JuzgaPreguntas();

// The same trial within one process, for a scene a test can play again:
// `escena` runs, then again once for each question that needs its other
// answer seen. The failures, one a line (empty: none).
QStringList PruebaLasDosRespuestas(const std::function<void()>& escena);

// For the executables that test the question routines themselves: their
// questions are made up, and none is checked against the list.
//   const auto* inventadas = ::testing::AddGlobalTestEnvironment(new test::PreguntasInventadas);
class PreguntasInventadas : public ::testing::Environment {
public:
    void SetUp() override { previo_ = ui::testing::SetObserver(nullptr); }
    void TearDown() override { ui::testing::SetObserver(previo_); }

private:
    ui::testing::Observer previo_;
};

} // namespace test
