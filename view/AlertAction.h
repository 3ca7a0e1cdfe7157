#pragma once
// How a price alert draws the user's attention, by the portfolio's alert type
// (m_nAlertType): 1 flashes the main window's entry in the task bar, 2 brings the main
// window to the top at its normal size, 3 sounds a 100 Hz tone for a second, 4 plays
// the chosen wave file (nothing without one); 0 or any other type does nothing. The
// sounds go through AlertSound() and never block the window.

#include "platform/CString.h"

class QWidget;

enum : int { ALERT_NONE = 0, ALERT_FLASH = 1, ALERT_TO_TOP = 2, ALERT_BEEP = 3, ALERT_WAVE = 4 };

constexpr int kAlertBeepFrequency = 100;
constexpr int kAlertBeepMilliseconds = 1000;

void RaiseAlert(int type, const CString& waveFile, QWidget* mainWindow);
