// The runtime texture stand: pictures downloaded by URL, shared by use count, released by button.

#include "base/loop.h"
#include "base/random.h"
#include "engine/platform/curl_service.h"
#include "engine/platform/http_client.h"
#include "engine/render/runtime_texture_loader.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "stand.h"

namespace Zestory::Tests {

// One picture to load: its URL box, the picture, and its load and release buttons.
class TextureLoadingTestComponent : public Component {
public:
    // Both events pass the component itself, so one handler can serve several rows and knows which
    // one was pressed.
    Event<TextureLoadingTestComponent&> OnClick;
    Event<TextureLoadingTestComponent&> OnReleaseClick;
    // The picture whose use this row holds, or null. The stand sets it when a load ends and clears
    // it on release; the row itself never touches it.
    std::shared_ptr<ITextureProvider> TextureWrapper;

    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Required("InputField", inputField);
        fields.Required("Image", image);
        fields.Value("examplesUrls", examplesUrls);
        fields.Operation("OnButtonClick", &TextureLoadingTestComponent::OnButtonClick);
        fields.Operation("Release", &TextureLoadingTestComponent::Release);
    }

    void OnButtonClick() { OnClick.Raise(*this); }
    void Release() { OnReleaseClick.Raise(*this); }
    const std::string& Url() const { return inputField->GetText(); }
    // Accepts null: without a picture, or with one that has no texture, the image loses its
    // sprite.
    void Show(const std::shared_ptr<ITextureProvider>& picture) {
        const auto texture = picture ? picture->GetTexture() : nullptr;
        image->SetSprite(texture ? std::make_shared<Sprite>(texture) : nullptr);
    }

protected:
    void Start() override {
        if (examplesUrls.empty()) return;
        // The stream name includes the object's name, so rows with different names draw their
        // example addresses from different streams.
        Random random = GetLoop().Stream("stands.textures." + Object().Name());
        // The size itself is passed as the upper bound, so the index relies on Range leaving that
        // bound out. The empty list was turned away above, as it has no element to pick.
        inputField->SetText(examplesUrls[std::size_t(random.Range(0, int(examplesUrls.size())))]);
    }

private:
    Ref<InputField> inputField;
    Ref<UI::Image> image;
    // About 500 kB, 1 MB, 2.1 MB and 3 MB.
    std::vector<std::string> examplesUrls;
};
ZESTORY_COMPONENT(TextureLoadingTestComponent);

// Owns the loader with the network objects under it, and answers the load and release events of
// its rows. The rows keep the pictures, the loader keeps the use counts, and the text shows the
// loader's state.
class RuntimeTexturesLoadingStand : public Component {
public:
    static constexpr std::uint32_t Threshold = 2;

    void Describe(Fields& fields) override {
        Component::Describe(fields);
        fields.Value("testComponents", testComponents);
        fields.Required("DebugInfo", debugInfo);
    }

protected:
    void Start() override {
        curl = std::make_unique<CurlService>(NetworkMode::Threaded);
        http = std::make_unique<HttpClient>(*curl, GetLoop());
        // Built from the bottom up: the client needs curl, and the loader fetches through the
        // client. The loader also has to exist before the rows are connected, because their
        // handlers use it.
        runtimeTextureLoader = std::make_unique<RuntimeTextureLoader>(Threshold, HttpTextureFetch(*http, *this));
        for (const Ref<TextureLoadingTestComponent>& test : testComponents) {
            if (!test) continue;
            test->OnClick.Add(*this, &RuntimeTexturesLoadingStand::Load);
            test->OnReleaseClick.Add(*this, &RuntimeTexturesLoadingStand::Release);
        }
    }
    // Rebuilds the whole text from the loader in each frame, so no event is needed when a download
    // ends or a count changes. A texture with two users is shown as 2 followed by its key.
    void Update() override {
        std::string text = "Active downloads: \n";
        for (const auto& [url, callbacks] : runtimeTextureLoader->ActiveDownloads()) text += "--- " + url + "\n";
        text += "Active textures : \n";
        for (const auto& [key, texture] : runtimeTextureLoader->TexturesHeap())
            text += std::to_string(texture->UsagesCount) + "  _  " + key + "\n";
        debugInfo->SetText(text);
    }
    void Destroyed() override {
        // The reverse of the order in Start: the loader goes while the client it fetches through
        // still exists, and the client before curl.
        runtimeTextureLoader.reset();
        http.reset();
        curl.reset();
    }

private:
    void Load(TextureLoadingTestComponent& test) {
        runtimeTextureLoader->LoadTexture(
            test.Url(), [owner = Ref<TextureLoadingTestComponent>(&test)](std::shared_ptr<ITextureProvider> picture) {
                if (!owner) return;
                // The old picture is given up only when the new one arrives, so the row goes on
                // showing it during the download.
                if (owner->TextureWrapper) owner->TextureWrapper->Release();
                // Has to come before the move below, which leaves `picture` empty.
                owner->Show(picture);
                owner->TextureWrapper = std::move(picture);
            });
    }
    void Release(TextureLoadingTestComponent& test) {
        if (test.TextureWrapper) test.TextureWrapper->Release();
        // Forgetting the picture makes a second press harmless to the count: it finds null, skips
        // the release and just clears the image again.
        test.TextureWrapper.reset();
        test.Show(nullptr);
    }

    std::vector<Ref<TextureLoadingTestComponent>> testComponents;
    Ref<Text> debugInfo;
    std::unique_ptr<CurlService> curl;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<RuntimeTextureLoader> runtimeTextureLoader;
};
ZESTORY_COMPONENT(RuntimeTexturesLoadingStand);

}  // namespace Zestory::Tests
