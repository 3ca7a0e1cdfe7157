#include "document/StkTicker.h"

#include "platform/MessageBox.h"

namespace {
// The smallest stored trade: its schema word.
constexpr std::size_t kMinTradeBytes = 4;
}

CStkTicker::CStkTicker()
    : CStkTicker("")
{
}

CStkTicker::CStkTicker(const char* symbol)
    : m_strSymbol(symbol)
{
    m_lvItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
}

void CStkTicker::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The list item's mask and image are stored as the file layout has them, although
        // only the image is used again; the mask stays for files written by the original.
        ar << kSchema << m_bIndex << m_bAlert << m_lvItem.mask << m_lvItem.iImage << m_strSymbol << m_strLast
           << m_strChange << m_strVolume << m_strHigh << m_strLow << m_strLastUpdated << m_strHighTarget
           << m_strLowTarget << m_bMutualFund << static_cast<std::int32_t>(m_arrTrades.size());
        for (const auto& trade : m_arrTrades)
            trade->Serialize(ar);
        m_techChart.Serialize(ar);
        return;
    }

    ar >> m_nSchema;
    if (m_nSchema < -1 || m_nSchema > 2) {
        ar.NoteUnreadRecord();
        AfxMessageBox("Unable to read ticker information.", MB_OK);
        return;
    }
    ar >> m_bIndex >> m_bAlert >> m_lvItem.mask >> m_lvItem.iImage >> m_strSymbol >> m_strLast >> m_strChange >>
        m_strVolume >> m_strHigh >> m_strLow >> m_strLastUpdated >> m_strHighTarget >> m_strLowTarget >> m_bMutualFund;
    if (m_nSchema >= 1) {
        std::int32_t count = ar.ReadCount(kMinTradeBytes);
        m_arrTrades.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            auto trade = std::make_unique<CTradeInf>();
            trade->Serialize(ar);
            m_arrTrades.push_back(std::move(trade));
        }
    }
    if (m_nSchema == 2)
        m_techChart.Serialize(ar);
}
