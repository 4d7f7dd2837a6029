/*
 * Tests the static file callbacks that let the audio system read sound files out of Ogre archives.
 * A SoundInstance record is passed in place of the file name. The open callback returns that
 * record as the handle and stores an opened stream in it, and read, seek and close then work
 * through the handle. The cases cover exact-name archive lookup, block reads ending in a short
 * block and then repeated end-of-file, seeking, reopening, an empty file and a file the archive
 * cannot open.
 */
#include "tests/sound/SoundTestSupport.h"

#include <OgreArchive.h>

#include <cstring>
#include <string>

using namespace SoundTest;

namespace {

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

const char* asName(SoundInstance& record)
{
    // The open callback reads its name argument as a pointer to a SoundInstance, so the test
    // passes the record's address in that form.
    return reinterpret_cast<const char*>(&record);
}

}

class SoundFileCallbackTest : public SoundManagerTest {
protected:
    // Builds a record the way an open expects it: a file name plus the archive found for that
    // name, which may be null.
    SoundInstance recordFor(const std::string& name)
    {
        SoundInstance record;
        record.fileName = name;
        record.fileArchive = manager->FindSoundArchive(name);
        return record;
    }
    MediaFolder folder;
};

TEST_F(SoundFileCallbackTest, FindsTheArchiveByExactName)
{
    folder.add("Blocks.bin", "x");
    Ogre::Archive* archive = manager->FindSoundArchive("Blocks.bin");
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getName(), folder.dir());
    // Lookup is case sensitive; only the exact spelling finds the archive.
    EXPECT_EQ(manager->FindSoundArchive("blocks.bin"), nullptr);
    EXPECT_EQ(manager->FindSoundArchive("BLOCKS.BIN"), nullptr);
}

TEST_F(SoundFileCallbackTest, ReadsWholeBlocksThenTheShortLastOneThenEndOfFile)
{
    const std::string bytes = pattern(5000);
    folder.add("blocks.bin", bytes);
    SoundInstance record = recordFor("blocks.bin");
    ASSERT_NE(record.fileArchive, nullptr);

    // size and userData start at values the open must overwrite: size becomes the file length and
    // userData becomes null.
    unsigned int size = 1;
    void* handle = nullptr;
    void* userData = &size;
    ASSERT_EQ(SoundManager::FileOpenCallback(asName(record), 0, &size, &handle, &userData), Audio::OK);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(handle, &record);
    EXPECT_EQ(userData, nullptr);
    ASSERT_TRUE(record.stream);

    // 5000 bytes in 2048-byte reads gives 2048 + 2048 + 904 = 5000. Every further read reports
    // end-of-file with zero bytes.
    const struct {
        unsigned int ask, got;
        Audio::Result result;
    } reads[] = {
        {2048, 2048, Audio::OK},
        {2048, 2048, Audio::OK},
        {2048, 904, Audio::OK},
        {2048, 0, Audio::ERR_FILE_EOF},
        {2048, 0, Audio::ERR_FILE_EOF},
    };
    std::string delivered;
    char buffer[2048];
    for (const auto& r : reads) {
        // Sentinel value, so a count the callback never writes fails the comparison.
        unsigned int got = 12345;
        EXPECT_EQ(SoundManager::FileReadCallback(handle, buffer, r.ask, &got, nullptr), r.result);
        EXPECT_EQ(got, r.got);
        delivered.append(buffer, got);
    }
    EXPECT_EQ(delivered, bytes);

    // Seeking to 4999 leaves one byte. A 10-byte read then returns 1 byte with OK, and the next
    // read reports end-of-file.
    EXPECT_EQ(SoundManager::FileSeekCallback(handle, 4999, nullptr), Audio::OK);
    unsigned int got = 0;
    EXPECT_EQ(SoundManager::FileReadCallback(handle, buffer, 10, &got, nullptr), Audio::OK);
    ASSERT_EQ(got, 1u);
    EXPECT_EQ(buffer[0], bytes[4999]);
    EXPECT_EQ(SoundManager::FileReadCallback(handle, buffer, 10, &got, nullptr), Audio::ERR_FILE_EOF);

    // Closing leaves the stream with the record.
    EXPECT_EQ(SoundManager::FileCloseCallback(handle, nullptr), Audio::OK);
    ASSERT_TRUE(record.stream);
    EXPECT_EQ(SoundManager::FileSeekCallback(handle, 0, nullptr), Audio::OK);
    EXPECT_EQ(SoundManager::FileReadCallback(handle, buffer, 3, &got, nullptr), Audio::OK);
    EXPECT_EQ(std::string(buffer, got), bytes.substr(0, 3));

    // Opening again replaces the stream with a fresh one at the start.
    const Ogre::DataStream* before = record.stream.get();
    // The weak_ptr expires only if reopening dropped the record's reference and nothing else holds
    // the old stream.
    std::weak_ptr<Ogre::DataStream> old = record.stream;
    ASSERT_EQ(SoundManager::FileOpenCallback(asName(record), 0, &size, &handle, &userData), Audio::OK);
    EXPECT_NE(record.stream.get(), before);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(SoundManager::FileReadCallback(handle, buffer, 4, &got, nullptr), Audio::OK);
    EXPECT_EQ(std::string(buffer, got), bytes.substr(0, 4));
}

TEST_F(SoundFileCallbackTest, ZeroLengthFileOpensWithSizeZeroAndEndsAtOnce)
{
    folder.add("zero.bin", "");
    SoundInstance record = recordFor("zero.bin");
    // Sentinels: the open must report size 0, and the read must report zero bytes.
    unsigned int size = 99;
    void* handle = nullptr;
    void* userData = nullptr;
    ASSERT_EQ(SoundManager::FileOpenCallback(asName(record), 0, &size, &handle, &userData), Audio::OK);
    EXPECT_EQ(size, 0u);
    char buffer[16];
    unsigned int got = 7;
    EXPECT_EQ(SoundManager::FileReadCallback(handle, buffer, sizeof buffer, &got, nullptr), Audio::ERR_FILE_EOF);
    EXPECT_EQ(got, 0u);
}

TEST_F(SoundFileCallbackTest, FileTheArchiveCannotOpenIsNotFound)
{
    folder.add("present.bin", "abc");
    SoundInstance record = recordFor("present.bin");
    // The archive stays the one found for present.bin, but the name now refers to a file it does
    // not hold.
    record.fileName = "absent.bin";
    unsigned int size = 99;
    void* handle = nullptr;
    void* userData = nullptr;
    EXPECT_EQ(SoundManager::FileOpenCallback(asName(record), 0, &size, &handle, &userData),
              Audio::ERR_FILE_NOTFOUND);
    EXPECT_EQ(int(Audio::ERR_FILE_NOTFOUND), 22);
    EXPECT_EQ(int(Audio::ERR_FILE_EOF), 21);
    // A failed open zeroes size and leaves no stream on the record.
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(record.stream);
}
