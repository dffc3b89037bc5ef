"""The server's page in real headless Chromium (chromedriver and selenium
from Debian): paste the bundled sample, press the button, see the topics
with their names, click one and see its documents; the same with the
sample's GB2312 files chosen as files."""

import os
import shutil
import tempfile

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from server_process import SAMPLE_DIR, Server, sample_documents


@pytest.fixture(scope="module")
def server():
    with Server(workers=2) as s:
        yield s


@pytest.fixture(scope="module")
def browser():
    profile = tempfile.mkdtemp(prefix="kelvo-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1280,1000"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def wait_for_topics(browser):
    WebDriverWait(browser, 60).until(
        lambda b: b.find_elements(By.CSS_SELECTOR, "#report .kelvo-tile")
        or "error" in b.find_element(By.ID, "status").get_attribute("class"))
    assert "error" not in browser.find_element(By.ID, "status").get_attribute("class"), \
        browser.find_element(By.ID, "status").text
    return browser.find_elements(By.CSS_SELECTOR, "#report .kelvo-tile:not(.kelvo-other)")


def check_topic_documents(browser, tile, texts_by_id):
    """Clicks `tile` and checks that its documents are listed with their texts."""
    size = int(tile.find_element(By.CLASS_NAME, "kelvo-size").text)
    tile.click()
    assert "kelvo-selected" in tile.get_attribute("class")
    items = browser.find_elements(By.CSS_SELECTOR, "#report .kelvo-details .kelvo-documents li")
    assert len(items) == size
    for item in items:
        preview = item.find_element(By.CLASS_NAME, "kv-preview").text
        ids = [i for i, t in texts_by_id.items() if item.text.startswith(i)]
        assert ids, item.text
        assert " ".join(texts_by_id[ids[-1]].split())[:20] in preview


def test_pasted_sample_shows_named_topics_and_their_documents(server, browser):
    docs = sample_documents()
    lines = [" ".join(d["text"].split()) for d in docs]
    browser.get(server.url + "/")
    area = browser.find_element(By.ID, "texts")
    # Typing 39 long lines key by key is slow: set the text as a paste would.
    browser.execute_script("arguments[0].value = arguments[1];", area, "\n".join(lines))
    topics_box = browser.find_element(By.ID, "topics")
    topics_box.clear()
    topics_box.send_keys("6")
    browser.find_element(By.ID, "run").click()
    tiles = wait_for_topics(browser)
    assert len(tiles) == 6
    names = [t.find_element(By.CLASS_NAME, "kelvo-name").text for t in tiles]
    assert all(name.strip() for name in names)
    assert sum(int(t.find_element(By.CLASS_NAME, "kelvo-size").text) for t in tiles) <= len(docs)
    texts = {"line %d" % (i + 1): line for i, line in enumerate(lines)}
    check_topic_documents(browser, tiles[-1], texts)
    check_topic_documents(browser, tiles[0], texts)
    assert "Done: 6 topics" in browser.find_element(By.ID, "status").text


def test_chosen_gb2312_files_are_read(server, browser):
    browser.get(server.url + "/")
    paths = sorted(str(p) for p in SAMPLE_DIR.glob("*.txt"))
    browser.find_element(By.ID, "files").send_keys("\n".join(paths))
    WebDriverWait(browser, 30).until(
        lambda b: b.find_element(By.ID, "dropped-count").text.startswith(str(len(paths))))
    browser.find_element(By.ID, "run").click()
    tiles = wait_for_topics(browser)
    assert tiles
    texts = {os.path.basename(p): open(p, "rb").read().decode("gb18030") for p in paths}
    check_topic_documents(browser, tiles[0], texts)


def test_chosen_files_of_the_same_name_are_all_kept(server, browser):
    """Two files called the same from two folders are two documents; the
    same file chosen twice is one."""
    sample = sorted(SAMPLE_DIR.glob("*.txt"))
    with tempfile.TemporaryDirectory(prefix="kelvo-page-") as folder:
        paths = []
        for name, source in (("a", sample[0]), ("b", sample[1])):
            os.mkdir(os.path.join(folder, name))
            paths.append(os.path.join(folder, name, "same.txt"))
            shutil.copyfile(source, paths[-1])
        browser.get(server.url + "/")
        chooser = browser.find_element(By.ID, "files")
        chooser.send_keys("\n".join(paths))
        WebDriverWait(browser, 30).until(
            lambda b: b.find_element(By.ID, "dropped-count").text == "2 files added.")
        chooser.send_keys(paths[1])
        browser.find_element(By.ID, "run").click()
        wait_for_topics(browser)
        assert browser.find_element(By.ID, "dropped-count").text == "2 files added."
        posts = [line for line in server.log_text().splitlines() if "POST /v1/cluster" in line]
        assert posts[-1].endswith(" docs=2")


def test_server_error_is_shown(server, browser):
    browser.get(server.url + "/")
    browser.find_element(By.ID, "run").click()
    status = browser.find_element(By.ID, "status")
    assert "error" in status.get_attribute("class") and "Paste some text" in status.text
