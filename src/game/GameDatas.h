#pragma once
// The look of the girl being played with: which girl, and per category of her look which
// numbered image she wears and whether it is shown. One object for the whole run.
#include <map>
#include <string>

// One category of the girl's look. Scenes read and write the fields directly.
struct ModelDataEntry {
    std::string name; // category name, for the log lines
    int index = 1;
    int indexDefault = 1;
    bool show = false;
    bool showDefault = false;
    std::string format; // image name pattern; "%d" stands for the number

    void resetIndex();
    void resetShow();
    // Wears image `number` and shows the category.
    void setup(int number);
    // Hides the category; the number is kept so that showing it again brings back the same image.
    void hide();
    std::string getImage() const;
};

using ModelData = std::map<std::string, ModelDataEntry>;

// An image name pattern with its "%d" replaced by the number (a pattern without one is the
// name itself). Patterns are data, so they are substituted, never used as printf formats.
std::string fillImageNumber(const std::string& format, int number);

class GameDatas {
  public:
    int m_modelID1 = 1;
    ModelData m_modelData1;

    // Back to girl 1 with her defaults.
    void initGameDatas();
    // Sets the girl (1..3) and rebuilds her look from her defaults; earlier changes are lost.
    // Any other number is logged and ignored.
    void setModelID1(int modelID);
    int getModelID1();
    // The entries of the current girl; the same objects until the girl is set again.
    ModelData& getModelData1() { return m_modelData1; }

    // Makes one entry (index and default, shown and default, format) under `name`.
    static void configTable(ModelData& map, const std::string& name, int index, bool shown,
                            const std::string& format);

  private:
    void buildDefaults(int modelID);
    void dump() const;
};

// The single object, made (and initialised) at the first call.
GameDatas& getGameDatasInstance();
