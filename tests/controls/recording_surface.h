// An offscreen surface that also keeps a record of the text, fill and focus calls made on it,
// with the text colour in force at each text call.
#pragma once

#include <string>
#include <vector>

#include "platform/surface.h"

struct TextCall {
    std::string text;
    platform::Rect rect;
    unsigned format;
    platform::Color color;
};

struct FillCall {
    platform::Rect rect;
    platform::Color color;
};

class RecordingSurface : public platform::ImageSurface {
  public:
    RecordingSurface(int width, int height) : ImageSurface(width, height) {}

    platform::Color SetTextColor(platform::Color color) override {
        m_textColor = color;
        return ImageSurface::SetTextColor(color);
    }
    platform::BkMode SetBkMode(platform::BkMode mode) override {
        m_bkMode = mode;
        return ImageSurface::SetBkMode(mode);
    }
    void DrawText(std::string_view text, const platform::Rect& rect, unsigned format) override {
        texts.push_back({std::string(text), rect, format, m_textColor});
        ImageSurface::DrawText(text, rect, format);
    }
    void FillSolidRect(const platform::Rect& rect, platform::Color color) override {
        fills.push_back({rect, color});
        ImageSurface::FillSolidRect(rect, color);
    }
    void DrawFocusRect(const platform::Rect& rect) override {
        focusRects.push_back(rect);
        ImageSurface::DrawFocusRect(rect);
    }

    platform::Color textColor() const { return m_textColor; }
    platform::BkMode bkMode() const { return m_bkMode; }

    std::vector<TextCall> texts;
    std::vector<FillCall> fills;
    std::vector<platform::Rect> focusRects;

  private:
    // What a fresh surface starts with.
    platform::Color m_textColor = platform::kBlack;
    platform::BkMode m_bkMode = platform::BkMode::Opaque;
};
