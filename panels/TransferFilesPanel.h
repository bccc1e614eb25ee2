#pragma once

#include "look/TableHeaderLookAndFeel.h"
#include "look/buttons/LabelButton.h"
#include "panels/InfoWindow.h"
#include "panels/OverlayPanel.h"
#include "panels/TransferFileEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kaloret
{

class MainComponent;

//==============================================================================
/** The transfer-files list: every host recording of every open document with its track,
    its start and end (time and bar.beat) and its file, the project's and the default
    transfer directory with their choosers, and the copying or moving of all listed files
    into the project's directory. One of the document's overlay panels; Return, Escape,
    "Close" and a click outside close it.
*/
class TransferFilesPanel  : public OverlayPanel,
                            public juce::TableListBoxModel
{
public:
    /** Column ids of the table. */
    enum Column { trackColumn = 1, startColumn, endColumn, fileColumn };

    explicit TransferFilesPanel (MainComponent& document);
    ~TransferFilesPanel() override;

    /** Lists the recordings of every open document again, shows both directories and
        enables copying and moving only with a project directory while nothing plays. */
    void refreshList();

    /** Widens the "File" column to the rest of the table, at least 450 px. */
    void fitFileColumn();

    /** Asks for the project's (true) or the default transfer directory and stores it. */
    void chooseTransferDirectory (bool project);

    /** Stores a chosen directory: nothing unless it is an existing folder. */
    void applyChosenTransferDirectory (bool project, const juce::String& chosenPath);

    /** Ask before copying or moving every listed file into the project's directory. */
    void confirmCopyAllFiles();
    void confirmMoveAllFiles();

    /** Shows the outcome of a copy or a move in the panel's own message box. */
    void showResult (bool succeeded, bool moved);

    /** The listed rows, in display order. */
    const std::vector<TransferFileEntry>& getRows() const noexcept   { return rows; }

    /** The chooser the directory buttons ask with; the desktop's when null (not owned). */
    PathChooser* pathChooser = nullptr;

    //==============================================================================
    juce::Label& getProjectDirectoryLabel() noexcept   { return projectDirectoryLabel; }
    juce::Label& getDefaultDirectoryLabel() noexcept   { return defaultDirectoryLabel; }
    LabelButton& getSetProjectButton() noexcept        { return setProjectButton; }
    LabelButton& getCopyButton() noexcept              { return copyButton; }
    LabelButton& getMoveButton() noexcept              { return moveButton; }
    LabelButton& getSetDefaultButton() noexcept        { return setDefaultButton; }
    LabelButton& getCloseButton() noexcept             { return closeButton; }
    juce::TableListBox& getTable() noexcept            { return table; }
    InfoWindow* getQuestionBox() const noexcept        { return questionBox.get(); }
    InfoWindow* getResultBox() const noexcept          { return resultBox.get(); }

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;

    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    void prepareToOpen() override;
    juce::Point<int> getSizeForDocument (int documentWidth, int documentHeight) const override;
    void sizedForDocument() override;
    void documentResized() override;
    void closed() override;

private:
    void confirm (bool move);
    void showOwnBox (std::unique_ptr<InfoWindow>& box, int layout, const juce::String& title,
                     const juce::String& message, InfoWindow::ResultCallback callback);
    const juce::String& textOf (const TransferFileEntry& row, int columnId) const;
    void sortRows (int columnId, bool forwards);

    TableHeaderLookAndFeel headerLook;
    juce::DropShadower dropShadow;
    juce::Label title, projectDirectoryLabel, defaultDirectoryLabel;
    LabelButton setProjectButton { 1 }, copyButton { 1 }, moveButton { 1 }, setDefaultButton { 1 }, closeButton { 1 };
    juce::TableListBox table;
    std::vector<TransferFileEntry> rows;
    std::unique_ptr<InfoWindow> questionBox, resultBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransferFilesPanel)
};

} // namespace kaloret
