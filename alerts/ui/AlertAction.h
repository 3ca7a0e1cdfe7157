#pragma once
// How a price alert draws the user's attention, by the portfolio's alert type
// (m_nAlertType): 1 flashes the main window's entry in the task bar, 2 brings the main
// window to the top at its normal size, 3 sounds a 100 Hz tone for a second, 4 plays
// the chosen wave file (nothing without one), 5 shows a desktop notification that names
// each fired ticker's symbol, price and band; 0 or any other type does nothing. The
// sounds go through AlertSound() and the notification through DesktopNotice(); none of
// them blocks the window.

#include <vector>

#include "platform/CString.h"

class CStkTicker;
class QWidget;

enum : int { ALERT_NONE = 0, ALERT_FLASH = 1, ALERT_TO_TOP = 2, ALERT_BEEP = 3, ALERT_WAVE = 4, ALERT_NOTIFY = 5 };

constexpr int kAlertBeepFrequency = 100;
constexpr int kAlertBeepMilliseconds = 1000;

// fired: the tickers whose band the alert step found reached, in portfolio order (what
// a notification names).
void RaiseAlert(int type, const CString& waveFile, QWidget* mainWindow, const std::vector<CStkTicker*>& fired);
