#pragma once
// The questions that Enter answers Yes, each by its whole text as the
// programs ask it ("…" a part chosen at run time, {a|b} either text), with
// why Yes keeps the work. Read by the sources' question guard and, as each
// question is shown, by the test main.
#include <QMap>
#include <QString>
#include <gtest/gtest.h>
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
// los cambios …"), Yes where it asks to leave without ("… sin conservar …");
// none where its words say neither.
std::optional<ui::Answer> RespuestaQuePierde(const QString& texto);

// The test main's observer of every dialog shown: a question that Enter
// answers Yes (a ui::Ask, or a window whose Enter button is "Sí") whose text
// the list does not name fails the test that showed it, and so does one
// whose Enter is the answer its own words say loses the capture.
void RevisaPreguntaMostrada(const ui::testing::Record& r, QDialog* dialogo);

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
