/*
 * A paint device whose engine draws nothing and records each text item as it is painted, with its
 * starting point mapped into device coordinates. A QPainter opened on CDrawnTexts gets the engine
 * from paintEngine(), each drawTextItem call appends to that engine's list, and Texts() or
 * Strings() read the list back in paint order. The list is never cleared, so everything painted on
 * one device is collected, across painters too.
 */
#pragma once
// A paint device that keeps the texts painted on it, each with where it starts, so a
// test can read what a list row shows (whole or cut with "...") instead of its pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextItem>

#include <vector>

class CDrawnTexts : public QPaintDevice {
public:
    struct CText {
        QPointF at;
        QString text;
    };

    explicit CDrawnTexts(QSize size)
        : m_size(size)
    {
    }
    ~CDrawnTexts() override = default;

    const std::vector<CText>& Texts() const { return m_engine.m_texts; }
    // The texts painted, in order, without where.
    std::vector<QString> Strings() const
    {
        std::vector<QString> strings;
        for (const CText& text : Texts())
            strings.push_back(text.text);
        return strings;
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres at 96 dots per inch, 25.4 mm for every 96 pixels, written as 254/960 for
        // integer arithmetic: a 960-pixel width gives 254 mm.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class CEngine : public QPaintEngine {
    public:
        // Any device is accepted and no state is kept per painter, so texts from successive
        // painters pile up in the same list.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        // Everything but text is dropped, so only texts ever reach m_texts.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawRects(const QRectF*, int) override { }
        void drawRects(const QRect*, int) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawPath(const QPainterPath&) override { }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // The point goes through the painter's current transform, so a text drawn after a
            // translation is kept where it lands on the device rather than in the painter's local
            // coordinates.
            m_texts.push_back({ painter()->transform().map(at), item.text() });
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<CText> m_texts;
    };

    QSize m_size;
    // mutable because the const paintEngine() must hand out an engine that still records texts.
    mutable CEngine m_engine;
};
