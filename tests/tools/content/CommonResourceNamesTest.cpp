// Every common resource that the code names is in the manifest, so nothing the game loads from common.dat is missing.
#include "ContentTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace
{

bool EndsWithResourceExtension(const std::string& name)
{
    for (const char* extension : {".png", ".mov", ".ttf", ".ogg"})
    {
        const std::string suffix = extension;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            return true;
        }
    }
    return false;
}

// The names one source text asks of common.dat that the manifest lacks:
// - a literal "image/…", "video/…", "fonts/…", "SFX/…" or "BGM/…" with an extension names an entry;
//   one without (a folder the code appends to) must begin at least one entry;
// - the ids of the preload lists gCommonSfxIds and gCommonBgmIds, and literal ids given to the calls that play
//   a common sound or music, name "SFX/<id>.ogg" or both "BGM/<id>A.ogg" and "BGM/<id>B.ogg".
std::vector<std::string> MissingNames(const std::string& source, const std::set<std::string>& lowered)
{
    std::vector<std::string> missing;
    auto need = [&](const std::string& name) {
        if (lowered.count(contenttest::Lowered(name)) == 0)
        {
            missing.push_back(name);
        }
    };
    static const std::regex pathLiteral(R"re("((?:image|video|fonts|SFX|BGM)/[^"\\\n]*)")re");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), pathLiteral); it != std::sregex_iterator();
         ++it)
    {
        const std::string name = (*it)[1];
        if (EndsWithResourceExtension(name))
        {
            need(name);
        }
        else
        {
            const std::string prefix = contenttest::Lowered(name);
            const auto next = lowered.lower_bound(prefix);
            if (next == lowered.end() || next->compare(0, prefix.size(), prefix) != 0)
            {
                missing.push_back(name + "…");
            }
        }
    }
    static const std::regex idLiteral(R"re("([A-Za-z0-9_]+)")re");
    auto eachId = [&](const std::string& text, auto&& action) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), idLiteral); it != std::sregex_iterator(); ++it)
        {
            action(std::string((*it)[1]));
        }
    };
    auto needSound = [&](const std::string& id) { need("SFX/" + id + ".ogg"); };
    auto needMusic = [&](const std::string& id) {
        need("BGM/" + id + "A.ogg");
        need("BGM/" + id + "B.ogg");
    };
    static const std::regex sfxList(R"re(gCommonSfxIds[^;{]*\{([^}]*)\})re");
    static const std::regex bgmList(R"re(gCommonBgmIds[^;{]*\{([^}]*)\})re");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), sfxList); it != std::sregex_iterator(); ++it)
    {
        eachId((*it)[1], needSound);
    }
    for (auto it = std::sregex_iterator(source.begin(), source.end(), bgmList); it != std::sregex_iterator(); ++it)
    {
        eachId((*it)[1], needMusic);
    }
    static const std::regex soundCall(
        R"re(\b(?:PlaySound|SetLastFrameSound|PlayAmbianceWithId)\s*\(\s*"([A-Za-z0-9_]+)")re");
    static const std::regex frameSoundCall(R"re(\bSetFrameSound\s*\([^,()]*,\s*"([A-Za-z0-9_]+)")re");
    static const std::regex musicCall(R"re(\bPlayBgmWithId\s*\(\s*"([A-Za-z0-9_]+)")re");
    for (const std::regex* call : {&soundCall, &frameSoundCall})
    {
        for (auto it = std::sregex_iterator(source.begin(), source.end(), *call); it != std::sregex_iterator(); ++it)
        {
            needSound((*it)[1]);
        }
    }
    for (auto it = std::sregex_iterator(source.begin(), source.end(), musicCall); it != std::sregex_iterator(); ++it)
    {
        needMusic((*it)[1]);
    }
    return missing;
}

std::set<std::string> LoweredManifestNames()
{
    std::set<std::string> names;
    for (const content::ManifestEntry& entry : contenttest::CommonManifest())
    {
        names.insert(contenttest::Lowered(entry.path));
    }
    return names;
}

}

TEST(CommonResourceNamesTest, FindsEveryKindOfNameTheCodeAsksFor)
{
    const std::set<std::string> names = {"image/tab.png", "image/optionsscreen/backmouseoff.png", "sfx/buttonclick1.ogg",
                                         "bgm/menubgma.ogg", "bgm/menubgmb.ogg"};
    const std::string source = R"src(
        Image* tab = ResourceLoader::GetInstance()->LoadImage("image/Tab.png");
        Image* lost = ResourceLoader::GetInstance()->LoadImage("image/Tob.png");
        auto off = LoadImage("image/OptionsScreen/" + name + "MouseOff.png");
        auto odd = LoadImage("image/OptionScreen/" + name + "MouseOff.png");
        const char* const gCommonSfxIds[] = {"ButtonClick1", "ButtonClick9"};
        const std::array<const char*, 2> gCommonBgmIds = {"MenuBGM", "LogoBGM"};
        AudioPlayer::PlaySound("ButtonClick1");
        AudioPlayer::PlaySound("Interjection");
        video->SetFrameSound(0, "ConfrontationEntrance");
        audio.PlayBgmWithId("MenuBGM");
    )src";
    const std::vector<std::string> expected = {"image/Tob.png",        "image/OptionScreen/…",
                                               "SFX/ButtonClick9.ogg", "BGM/LogoBGMA.ogg",
                                               "BGM/LogoBGMB.ogg",     "SFX/Interjection.ogg",
                                               "SFX/ConfrontationEntrance.ogg"};
    EXPECT_EQ(MissingNames(source, names), expected);
}

TEST(CommonResourceNamesTest, EveryCommonResourceNamedInTheCodeIsInTheManifest)
{
    const std::set<std::string> names = LoweredManifestNames();
    const std::filesystem::path sourceRoot = testsupport::SourceDir() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(sourceRoot));
    for (const auto& file : std::filesystem::recursive_directory_iterator(sourceRoot))
    {
        const std::string extension = file.path().extension().string();
        if (!file.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".in"))
        {
            continue;
        }
        for (const std::string& name : MissingNames(testsupport::ReadWholeFile(file.path()), names))
        {
            ADD_FAILURE() << file.path().lexically_relative(testsupport::SourceDir()).string() << " names " << name
                          << ", which tools/common-manifest.txt does not list";
        }
    }
}
