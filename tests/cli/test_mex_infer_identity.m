% velmora infer and VelmoraInfer, given the same model (the tool's
% model.mat, loaded), documents and options, give the same topics,
% log-likelihoods and class posteriors (to the digits the tool's CSV files
% carry), with the tool's class prior passed as OPTIONS.classDocuments.
velmora = getenv('VELMORA_BIN');
fixtures = getenv('VELMORA_CLI_FIXTURES');
addpath(getenv('VELMORA_MEX_DIR'));
work = tempname();
mkdir(work);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(work, 's'));

function run_tool(command)
  [status, output] = system(command);
  assert(status == 0, '%s failed: %s', command, output);
end

corpus = fullfile(fixtures, 'corpus.txt');
run_tool(sprintf(['"%s" fit "%s" --shared-topics 2 --class-topics 1,news=2 --alpha 0.3 ' ...
                  '--beta 0.05 --burnin 25 --samples 3 --lag 2 --seed 7 -q -o "%s"'], ...
                 velmora, corpus, fullfile(work, 'model')));
% Two new documents: one of a class to predict, one of class news.
newCorpus = fullfile(work, 'new.txt');
file = fopen(newCorpus, 'w');
fprintf(file, 'a\t?\tgoal ball ball river\nb\tnews\tsilver market silver gold\n');
fclose(file);
options = struct('particles', 6, 'burnin', 4, 'samples', 6, 'seed', 5);
run_tool(sprintf(['"%s" infer "%s" "%s" --particles 6 --burnin 4 --samples 6 --seed 5 ' ...
                  '-q -o "%s"'], velmora, fullfile(work, 'model'), newCorpus, ...
                 fullfile(work, 'inferred')));

model = load(fullfile(work, 'model', 'model.mat'));
words = {'goal', 'ball', 'ball', 'river', 'silver', 'market', 'silver', 'gold'};
[~, WS] = ismember(words, model.VOCABULARY);
assert(all(WS > 0), 'a word is missing from VOCABULARY');
DS = [1 1 1 1 2 2 2 2];
DC = [0 find(strcmp(model.CLASSES, 'news'))];
options.classDocuments = accumarray(model.DOCCLASS(:), 1, [numel(model.TC) 1])';
[THETA, LOGLIK, POSTERIOR] = VelmoraInfer(model.PHI, model.ALPHAOUT, model.BETAOUT, ...
                                          model.TC, WS, DS, DC, options);

topics = csvread(fullfile(work, 'inferred', 'doc-topics.csv'), 1, 2);
loglik = csvread(fullfile(work, 'inferred', 'doc-loglik.csv'), 1, 4);
posterior = csvread(fullfile(work, 'inferred', 'predicted-classes.csv'), 1, 3);
assert(max(abs(topics(:) - THETA(:))) <= 5e-7, 'THETA is not the tool''s doc-topics.csv');
assert(max(abs(loglik(:, 1) - LOGLIK)) <= 5e-7, 'LOGLIK is not the tool''s doc-loglik.csv');
assert(max(abs(posterior(:) - POSTERIOR(:)) ./ max(abs(POSTERIOR(:)), 1e-300)) <= 1e-5, ...
       'POSTERIOR is not the tool''s predicted-classes.csv');

% Without the fold-in's and the estimator's options, both take the
% inference's one set of defaults (src/inference/inference_defaults.h).
run_tool(sprintf('"%s" infer "%s" "%s" --seed 5 -q -o "%s"', velmora, fullfile(work, 'model'), ...
                 newCorpus, fullfile(work, 'defaults')));
defaults = struct('seed', 5, 'classDocuments', options.classDocuments);
[THETA, LOGLIK] = VelmoraInfer(model.PHI, model.ALPHAOUT, model.BETAOUT, model.TC, WS, DS, DC, ...
                               defaults);
topics = csvread(fullfile(work, 'defaults', 'doc-topics.csv'), 1, 2);
loglik = csvread(fullfile(work, 'defaults', 'doc-loglik.csv'), 1, 4);
assert(max(abs(topics(:) - THETA(:))) <= 5e-7, 'the default THETA is not the tool''s');
assert(max(abs(loglik(:, 1) - LOGLIK)) <= 5e-7, 'the default LOGLIK is not the tool''s');
printf('velmora infer and VelmoraInfer agree\n');
