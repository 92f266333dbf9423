#pragma once
// Tab controls: a row of tab headers docked at the top edge and one content container per tab.
// Only the selected tab's container is visible, so touches reach only its content. Headers are
// ordinary nodes the caller may move and add children to.
#include <functional>
#include <vector>

#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Layout.h"

namespace plat::ui {

class TabHeader : public Widget {
public:
    // A header with a picture when not selected and one when selected (files).
    static TabHeader* create(const std::string& title, const std::string& normalPicture,
        const std::string& selectedPicture, TextureResType type = TextureResType::Local);
    static TabHeader* create();
    bool init() override;
    TabHeader() = default; // use create()

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    Label* getTitleRenderer() const { return title_.get(); }
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    bool isSelected() const { return selected_; }
    int getIndexInTabControl() const { return index_; }
    void setContentSize(const Size& size) override;

protected:
    friend class TabControl;
    void setSelectedState(bool selected);
    void layoutPictures();
    void onClicked() override;

    RefPtr<Sprite> normal_, selectedPicture_;
    RefPtr<Label> title_;
    bool selected_ = false;
    int index_ = -1;
    std::function<void(TabHeader*)> onSelect_;
};

class TabControl : public Widget {
public:
    enum class Dock { Top, Bottom };
    enum class EventType { SelectChanged };
    using TabChangedCallback = std::function<void(int index, EventType type)>;

    static TabControl* create();
    bool init() override;
    TabControl() = default; // use create()

    // Headers along the top edge from the left (or from the right when right-aligned: the first
    // header on the right).
    void setHeaderDockPlace(Dock dock);
    Dock getHeaderDockPlace() const { return dock_; }
    void setHeadersRightAligned(bool right);
    void setHeaderWidth(float width);
    void setHeaderHeight(float height);
    float getHeaderWidth() const { return headerWidth_; }
    float getHeaderHeight() const { return headerHeight_; }
    // Extra scale of the selected header (0: none).
    void setHeaderSelectedZoom(float zoom) {
        selectedZoom_ = zoom;
        refreshHeaders();
    }
    float getHeaderSelectedZoom() const { return selectedZoom_; }
    void setContentSize(const Size& size) override;

    // Adds a tab at `index` (clamped); `container` may be null (an empty layout is made). The
    // container is sized to the area below the headers unless it has a size of its own. The first
    // tab added becomes selected.
    void insertTab(int index, TabHeader* header, Layout* container);
    void removeTab(int index);
    size_t getTabCount() const { return tabs_.size(); }
    TabHeader* getTabHeader(int index) const;
    Layout* getTabContainer(int index) const;
    int indexOfTabHeader(const TabHeader* header) const;

    // Selects a tab (out-of-range indexes are ignored); the callback runs when it changes.
    void setSelectTab(int index);
    void setSelectTab(TabHeader* header) { setSelectTab(indexOfTabHeader(header)); }
    int getSelectedTabIndex() const { return selected_; }
    void setTabChangedEventListener(TabChangedCallback callback) { onChanged_ = std::move(callback); }

protected:
    struct Tab {
        RefPtr<TabHeader> header;
        RefPtr<Layout> container;
    };
    void refreshHeaders();
    void layoutTabs();

    std::vector<Tab> tabs_;
    int selected_ = -1;
    Dock dock_ = Dock::Top;
    bool rightAligned_ = false;
    float headerWidth_ = 50, headerHeight_ = 20;
    float selectedZoom_ = 0;
    TabChangedCallback onChanged_;
};

} // namespace plat::ui
