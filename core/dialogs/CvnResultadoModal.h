#pragma once
// Modal results the windows answer with.
constexpr int kResultadoModalOk = 1;
constexpr int kResultadoModalCancelado = 2;
