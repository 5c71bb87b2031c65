#pragma once

#include "controls/continuous_control.h"

// Vertical slider with a bitmap thumb; its value is not clamped.
class CFader : public CContinuousControl {
public:
    enum ThumbStyle : int { kLargeThumb = 0, kSmallThumb = 1 };

    // [any]
    Kind kind() const override { return kFader; }
    // [ui] Sends the default over the link, then holds it. A thumb style
    // other than 0 or 1 gives no thumb (nothing to grab or paint).
    void initialise(int x, int y, int travel, float defaultValue, int thumbStyle, CListener* linkListener,
                    int linkInput, CControlOwner* owner, std::int32_t parameterIndex = kNoParameter);
    void initialise(const CControlSetup& s) override;

    // [any] value = v, redraw, v sent on.
    void set(float v) override;

    // Mouse, forwarded by the view (client coordinates). [ui]
    void leftButtonDown(int x, int y);
    void mouseMove(int x, int y);

    // [any]
    int travel() const { return travelPixels; }
    int thumbWidth() const { return thumbW; }
    int thumbHeight() const { return thumbH; }
    bool hasThumb() const { return thumbW > 0; }
    int thumbStyle() const { return style; }
    // [any] Top of the thumb: trunc((1 - value) x travel).
    int thumbTop() const;
    int grabOffset() const { return grab; }

protected:
    void valueShown() override { requestRedraw(); }
    void readValue(float v) override;
    void dragTo(float v) override;
    // Without a thumb there is nothing to move.
    float wheelTarget(float from, int notches, bool fine) const override;

private:
    int travelPixels = 1;
    int style = -1;
    int thumbW = 0, thumbH = 0;
    int grab = 0;
};
