/*
 * Paints groups of widgets through their look classes and compares each picture with a stored
 * golden image. Each test passes a paint function to one shared check, which runs it at the
 * default brightness and, unless the golden was just rewritten, again at a factor of 1.5, where
 * the result must differ. The factor reaches the paint functions through the BrightnessManager
 * singleton, and they build their looks and widgets anew on every call. Menus, tooltip and bars
 * are drawn by direct calls on a Graphics, sliders, combos and toggles as real components on a
 * backdrop.
 */
#include "look/ColouredSliderLookAndFeel.h"
#include "look/ComboBoxLookAndFeel.h"
#include "look/CrossFaderLookAndFeel.h"
#include "look/MagZoomSliderLookAndFeel.h"
#include "look/OvertoneMagSliderLookAndFeel.h"
#include "look/PopupMenuLookAndFeel.h"
#include "look/PreviewAutoCycleButtonLookAndFeel.h"
#include "look/ProgressBarLookAndFeel.h"
#include "look/ResizerLookAndFeel.h"
#include "look/SettingsButtonLookAndFeel.h"
#include "look/SideBarButtonLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/TableHeaderLookAndFeel.h"
#include "look/ToolTipLookAndFeel.h"
#include "look/WindowLookAndFeel.h"
#include "look/ZoomSliderLookAndFeel.h"

#include "gui/GoldenImage.h"

#include "LookTestFixture.h"

#include <memory>

namespace kaloret
{

using namespace looktest;

namespace
{
    /** Pictures of each family of looks, drawn the same way at every brightness. */
    using WidgetLooksGalleryTest = LookTest;

    // Both comparisons use this same slack, so the brighter picture has to miss the golden by more
    // than the default one is allowed to.
    const gui::GoldenTolerance tolerance { 8, 40 };

    /** A panel background the widgets sit on, as the side bar paints it. */
    struct Backdrop : juce::Component
    {
        // The colour is adjusted at each paint instead of being stored, so the background follows
        // whatever factor is set at that moment.
        void paint (juce::Graphics& g) override   { g.fillAll (BrightnessManager::adjust (juce::Colour (0xff2d2d2d))); }
    };

    // Takes the painter as a function because it has to run twice, once on each side of the change
    // of factor.
    void expectMatchesOnlyAtTheDefaultBrightness (const juce::String& name, const std::function<juce::Image()>& paint)
    {
        const auto gallery = gui::GoldenImage::gallery();

        const auto atDefault = gallery.compare (name, paint(), tolerance);
        EXPECT_TRUE (atDefault.passed) << atDefault.message;

        // With a golden that was only just rewritten the second half is skipped. The factor has
        // not been touched yet, so there is nothing to restore on this path.
        if (atDefault.rewritten)
            return;

        // This must come before the second paint() call, since the painter takes no arguments and
        // learns the factor only from the singleton.
        BrightnessManager::getInstance()->setFactor (1.5f);
        const auto golden = juce::ImageFileFormat::loadFrom (gallery.getFile (name));
        const auto brighter = gui::GoldenImage::compareImages (golden, paint(), tolerance);
        // The sense is reversed here: a match is the failure, because it means the painted colours
        // ignored the factor.
        EXPECT_FALSE (brighter.passed) << name << " does not follow the brightness";
        // The singleton outlives this test, so the default goes back for whatever paints next.
        // EXPECT_FALSE does not return on failure, so this line is reached either way.
        BrightnessManager::getInstance()->setFactor (1.0f);
    }

    //==============================================================================
    juce::Image paintMenus()
    {
        WindowLookAndFeel window;
        PopupMenuLookAndFeel panel (0), track (1);
        // The bar is never painted itself. It only serves as the component argument of the draw
        // calls below.
        juce::MenuBarComponent bar;
        bar.setLookAndFeel (&window);

        auto image = paintImage (470, 180, [&] (juce::Graphics& g)
        {
            {
                // A clip region can only shrink, so each block saves the state and gets the full
                // image and origin back at its end. Without that, the 22 pixel strip set here
                // would cut off everything drawn later.
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (0, 0, 470, 22);
                window.drawMenuBarBackground (g, 470, 22, false, bar);
            }
            {
                juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (0, 0, 50, 22);
                window.drawMenuBarItem (g, 50, 22, 0, "File", false, true, false, bar);
            }
            {
                juce::Graphics::ScopedSaveState state (g);
                // The origin moves before the clip is set, so the clip is in the item's own
                // coordinates and covers x from 50 to 100 of the image.
                g.setOrigin (50, 0);
                g.reduceClipRegion (0, 0, 50, 22);
                window.drawMenuBarItem (g, 50, 22, 1, "Edit", false, false, false, bar);
            }

            // Each row shows a different state: highlighted, ticked, separator, inactive and with
            // a submenu. All three menus draw the same rows, so they differ only by look and size.
            struct Item { bool separator, active, highlighted, ticked, subMenu; const char* text; const char* shortcut; };
            const Item items[] = {
                { false, true, true, false, false, "Open...", "Ctrl+O" },
                { false, true, false, true, false, "Snap to Grid", "G" },
                { true, true, false, false, false, "", "" },
                { false, false, false, false, false, "Undo", "Ctrl+Z" },
                { false, true, false, false, true, "Recent Files", "" },
            };

            const auto drawMenu = [&] (juce::LookAndFeel& look, int x, int width, int rowHeight)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (x, 30);
                // The extra 2 leaves one pixel above and below the rows. With five rows of 24 the
                // height is 122; the last row starts at 1 + 4 * 24 = 97 and ends at 121.
                const auto height = 2 + rowHeight * (int) std::size (items);
                g.reduceClipRegion (0, 0, width, height);
                look.drawPopupMenuBackground (g, width, height);

                for (int i = 0; i < (int) std::size (items); ++i)
                {
                    const auto& item = items[i];
                    // The two null pointers mean no icon and no text colour of the item's own, so
                    // the look picks the colour.
                    look.drawPopupMenuItem (g, { 1, 1 + i * rowHeight, width - 2, rowHeight }, item.separator, item.active,
                                            item.highlighted, item.ticked, item.subMenu, item.text, item.shortcut,
                                            nullptr, nullptr);
                }
            };

            // The menus stand side by side with gaps of 6 pixels: 4 to 174, 180 to 310 and 316 to
            // 466, inside the image width of 470. A wider menu needs the others moved.
            drawMenu (window, 4, 170, 24);
            drawMenu (panel, 180, 130, 18);
            drawMenu (track, 316, 150, 24);
        }, juce::Colour (0xff101010));

        // A component does not own its look, so the bar lets go of it before both locals are
        // destroyed.
        bar.setLookAndFeel (nullptr);
        return image;
    }

    //==============================================================================
    juce::Image paintSliders()
    {
        SideBarSliderLookAndFeel sideBar;
        ColouredSliderLookAndFeel coloured;
        ZoomSliderLookAndFeel zoom;
        MagZoomSliderLookAndFeel magnification;
        OvertoneMagSliderLookAndFeel overtone;
        CrossFaderLookAndFeel crossFader;

        // These colours belong to the looks, while add() sets others on each slider. A slider's
        // findColour prefers its own colour, so the values here can show only where drawing code
        // asks the look directly.
        magnification.setColour (juce::Slider::thumbColourId, juce::Colour (0xffb4b4b4));
        // The list type is spelled out because the two looks are of different classes and the
        // element type could not be deduced from them.
        for (auto* look : std::initializer_list<juce::LookAndFeel*> { &overtone, &crossFader })
        {
            look->setColour (juce::Slider::thumbColourId, juce::Colour (0xffaaaaaa));
            look->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff141414));
        }
        overtone.setColour (juce::Slider::trackColourId, juce::Colour (0xff191414));

        Backdrop backdrop;
        backdrop.setBounds (0, 0, 300, 230);
        // The vector owns the sliders, as adding a child by reference does not hand over
        // ownership. Declared after the backdrop, it is destroyed first, so each slider can still
        // remove itself from a living parent.
        std::vector<std::unique_ptr<juce::Slider>> sliders;

        // Returns a plain pointer for further setup. It stays valid when the vector grows, because
        // only the unique_ptr moves and not the slider.
        const auto add = [&] (juce::LookAndFeel& look, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                              double value, juce::Slider::TextEntryBoxPosition textBox = juce::Slider::NoTextBox)
        {
            auto slider = std::make_unique<juce::Slider> (style, textBox);
            slider->setLookAndFeel (&look);
            slider->setColour (juce::Slider::thumbColourId, juce::Colour (0xffdcdcdc));
            slider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1e1e1e));
            slider->setColour (juce::Slider::trackColourId, juce::Colour (0xff5a78a0));
            slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xfff0f0f0));
            slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff232323));
            slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff262626));
            // The range has to come before the value, since setValue limits the value to the range
            // in force.
            slider->setRange (0.0, 100.0, 1.0);
            slider->setValue (value, juce::dontSendNotification);
            slider->setBounds (bounds);
            backdrop.addAndMakeVisible (*slider);
            sliders.push_back (std::move (slider));
            return sliders.back().get();
        };

        add (sideBar, juce::Slider::LinearHorizontal, { 4, 4, 190, 22 }, 40.0, juce::Slider::TextBoxRight);
        add (sideBar, juce::Slider::LinearBar, { 200, 4, 96, 22 }, 65.0, juce::Slider::TextBoxLeft);
        // A slider with two thumbs takes their positions from the minimum and maximum values, so
        // the single value of 0.0 is only a filler.
        add (sideBar, juce::Slider::TwoValueHorizontal, { 4, 30, 292, 22 }, 0.0)->setMinAndMaxValues (20.0, 70.0);
        add (coloured, juce::Slider::TwoValueHorizontal, { 4, 56, 292, 22 }, 0.0)->setMinAndMaxValues (10.0, 85.0);
        add (zoom, juce::Slider::LinearHorizontal, { 4, 84, 240, 18 }, 30.0);
        add (zoom, juce::Slider::LinearVertical, { 250, 84, 18, 140 }, 70.0);
        add (magnification, juce::Slider::LinearVertical, { 274, 84, 18, 140 }, 45.0);
        add (overtone, juce::Slider::TwoValueHorizontal, { 4, 108, 240, 20 }, 0.0)->setMinAndMaxValues (25.0, 60.0);

        auto* fader = add (crossFader, juce::Slider::LinearHorizontal, { 4, 134, 240, 20 }, 0.0);
        // The range set by add() starts at 0 and would cut -30 to 0, so it is widened first. The
        // thumb value then lies (-30 + 100) / 200 = 0.35 of the way along.
        fader->setRange (-100.0, 100.0, 1.0);
        fader->setValue (-30.0, juce::dontSendNotification);

        // The painting has to happen while the looks are still attached; the loop below then
        // detaches them.
        const auto image = gui::PixelProbe::ofPainting (backdrop).getImage();

        for (auto& slider : sliders)
            slider->setLookAndFeel (nullptr);

        return image;
    }

    //==============================================================================
    juce::Image paintCombosAndToggles()
    {
        ComboBoxLookAndFeel combo;
        PreviewAutoCycleButtonLookAndFeel preview;
        SideBarButtonLookAndFeel sideBar (0), dialog (1);
        SettingsButtonLookAndFeel settings;

        Backdrop backdrop;
        backdrop.setBounds (0, 0, 320, 150);
        // Holds the base class so that combo boxes and toggles share one list, which owns them and
        // is destroyed before the backdrop.
        std::vector<std::unique_ptr<juce::Component>> children;

        const auto place = [&] (std::unique_ptr<juce::Component> child, juce::LookAndFeel& look, juce::Rectangle<int> bounds)
        {
            child->setLookAndFeel (&look);
            child->setBounds (bounds);
            backdrop.addAndMakeVisible (*child);
            children.push_back (std::move (child));
            return children.back().get();
        };

        const auto addCombo = [&] (juce::LookAndFeel& look, juce::Rectangle<int> bounds, bool enabled)
        {
            auto box = std::make_unique<juce::ComboBox>();
            box->addItem ("1/16", 3);
            box->addItem ("Major", 4);
            // The enabled box shows "1/16" and the disabled one "Major". Item ids must not be 0,
            // which JUCE keeps for no selection.
            box->setSelectedId (enabled ? 3 : 4, juce::dontSendNotification);
            box->setColour (juce::ComboBox::textColourId, juce::Colour (0xfff0f0f0));
            box->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xfff0f0f0));
            box->setEnabled (enabled);
            place (std::move (box), look, bounds);
        };

        const auto addToggle = [&] (juce::LookAndFeel& look, const juce::String& text, juce::Rectangle<int> bounds,
                                    bool on, bool enabled)
        {
            auto toggle = std::make_unique<juce::ToggleButton> (text);
            toggle->setColour (juce::ToggleButton::textColourId, juce::Colour (0xfff0f0f0));
            toggle->setColour (juce::ToggleButton::tickColourId, juce::Colour (0xfff0f0f0));
            toggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0x80f0f0f0));
            toggle->setToggleState (on, juce::dontSendNotification);
            toggle->setEnabled (enabled);
            place (std::move (toggle), look, bounds);
        };

        addCombo (combo, { 4, 4, 150, 24 }, true);
        addCombo (combo, { 160, 4, 150, 24 }, false);
        addCombo (preview, { 4, 32, 100, 18 }, true);
        // Together the toggles cover on and off, each both enabled and disabled; "Show overtones"
        // is on but disabled, "Check for updates" off and disabled. This one has no text, only a
        // 16 pixel square.
        addToggle (preview, {}, { 110, 32, 16, 16 }, true, true);
        addToggle (preview, "Auto-cycle", { 132, 32, 120, 16 }, false, true);
        addToggle (sideBar, "Snap to scale", { 4, 56, 150, 24 }, true, true);
        addToggle (sideBar, "Show overtones", { 160, 56, 150, 24 }, true, false);
        addToggle (dialog, "Keep vibrato", { 4, 84, 150, 22 }, true, true);
        addToggle (dialog, "Correct timing", { 160, 84, 150, 22 }, false, true);
        addToggle (settings, "Show tooltips", { 4, 112, 150, 25 }, true, true);
        addToggle (settings, "Check for updates", { 160, 112, 150, 25 }, false, false);

        const auto image = gui::PixelProbe::ofPainting (backdrop).getImage();

        for (auto& child : children)
            child->setLookAndFeel (nullptr);

        return image;
    }

    //==============================================================================
    juce::Image paintTooltipProgressAndHeader()
    {
        ToolTipLookAndFeel tooltip;
        ProgressBarLookAndFeel progressLook ("Waiting for analysis");
        TableHeaderLookAndFeel headerLook;
        ResizerLookAndFeel resizer;

        // The bar keeps a reference to this variable, not a copy, so it is declared first and
        // outlives the bar.
        double progress = 0.6;
        juce::ProgressBar bar (progress);
        bar.setBounds (0, 0, 200, 20);

        juce::TableHeaderComponent header;
        // The column widths add up to the header's 320 pixels: 150 + 80 + 90. Column 2 is then
        // made the sort column, so the picture includes a sorted header.
        header.addColumn ("Name", 1, 150);
        header.addColumn ("Length", 2, 80);
        header.addColumn ("Date", 3, 90);
        header.setSortColumnId (2, true);
        header.setLookAndFeel (&headerLook);
        header.setBounds (0, 0, 320, 22);

        const juce::String tip = "Drag to move the selected notes; hold Alt to leave the grid and Shift to keep their pitch.";
        // Only the width and height of the result are used. The position is dropped, as the tip is
        // drawn at (4, 4) below.
        const auto tipBounds = tooltip.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 1000, 1000 });

        auto image = paintImage (330, 200, [&] (juce::Graphics& g)
        {
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (4, 4);
                g.reduceClipRegion (0, 0, tipBounds.getWidth(), tipBounds.getHeight());
                tooltip.drawTooltip (g, tip, tipBounds.getWidth(), tipBounds.getHeight());
            }

            for (int i = 0; i < 2; ++i)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (4, 80 + 26 * i);
                g.reduceClipRegion (0, 0, 200, 20);
                // The first pass draws 0.6. The second passes -1.0, since JUCE takes a value
                // outside 0 to 1 as progress of unknown length.
                progressLook.drawProgressBar (g, bar, 200, 20, i == 0 ? progress : -1.0, "60%");
            }

            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (4, 136);
                // The header paints itself at the current origin and reaches its look through the
                // component, which is why the look had to be attached above.
                header.paintEntireComponent (g, false);
            }

            for (int i = 0; i < 2; ++i)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (4, 166 + 14 * i);
                g.reduceClipRegion (0, 0, 320, 8);
                // The bar is drawn twice, at y 166 and 180: first idle, then with the mouse over
                // it. Neither is being dragged.
                resizer.drawStretchableLayoutResizerBar (g, 320, 8, false, i == 1, false);
            }
        }, juce::Colour (0xff101010));

        header.setLookAndFeel (nullptr);
        return image;
    }
}

//==============================================================================
TEST_F (WidgetLooksGalleryTest, Menus)
{
    // The name selects the golden file, so renaming it here means the stored picture must be
    // renamed too.
    expectMatchesOnlyAtTheDefaultBrightness ("looks-menus", paintMenus);
}

TEST_F (WidgetLooksGalleryTest, Sliders)
{
    expectMatchesOnlyAtTheDefaultBrightness ("looks-sliders", paintSliders);
}

TEST_F (WidgetLooksGalleryTest, CombosAndToggles)
{
    expectMatchesOnlyAtTheDefaultBrightness ("looks-combos-toggles", paintCombosAndToggles);
}

TEST_F (WidgetLooksGalleryTest, TooltipProgressAndHeader)
{
    expectMatchesOnlyAtTheDefaultBrightness ("looks-tooltip-progress-header", paintTooltipProgressAndHeader);
}

} // namespace kaloret
