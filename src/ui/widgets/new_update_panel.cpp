/*
 * Reveals an update request that Init has hidden. TryShow only switches the content on, so a later
 * game state cannot take it away.
 */
#include "ui/widgets/new_update_panel.h"

#include "engine/platform/url_opener.h"
#include "engine/scene/fields.h"

namespace Zestory {

ZESTORY_COMPONENT(NewUpdatePanel);

void NewUpdatePanel::Describe(Fields& fields) {
    BasePanel::Describe(fields);
    fields.Value("storeLink", storeLink);
    fields.Required("content", content);
    fields.Operation("UpdateGame", &NewUpdatePanel::UpdateGame);
}

void NewUpdatePanel::Init() {
    BasePanel::Init();
    content->SetActive(false);
}

void NewUpdatePanel::TryShow(GameState state) {
    if (state == GameState::Loading || state == GameState::Lobby) content->SetActive(true);
}

bool NewUpdatePanel::IsShown() const { return content->ActiveSelf(); }

void NewUpdatePanel::UpdateGame() {
    // A set openLink takes the place of the system opener; the link goes to one of them, not both.
    if (openLink)
        openLink(storeLink);
    else
        UrlOpener().Open(storeLink);
}

}  // namespace Zestory
